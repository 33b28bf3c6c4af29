#pragma once
// The pull-down list of a value field: every value of its range in a pop-up
// list under the field, the current value centred.
namespace velto {

class Updater;

void RunUpdaterPullDown(Updater& updater);

}  // namespace velto
