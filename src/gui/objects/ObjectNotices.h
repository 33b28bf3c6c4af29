#pragma once
// Object-change notices reach the open frames that asked for them (flag
// kTakesNotices) as the message "VLT!" IACT carrying the notice.
namespace velto {

struct ModelSeams;
struct ObjectNotice;

// In a window's handler: the notice of the message being handled, or null
// when the current event is no notice.
const ObjectNotice* CurrentObjectNotice();

// Offers the delivery of notices to the object model.
void NoticesForModel(ModelSeams& seams);

}  // namespace velto
