#pragma once
// When a request to redraw the hosted structure editor applies: the
// arrangement's requests are dropped while a sequence editor is hosted, and
// the sequence editors' while the arrangement is.

namespace velto {

// The values are the letters the requests were written with ('A', 'E', '*').
enum class RedrawWhile : char {
  kArrangementHosted = 'A',  // only while the arrangement is hosted
  kOtherHosted = 'E',        // only while anything else is (a sequence editor, or nothing)
  kAlways = '*',
};

}  // namespace velto
