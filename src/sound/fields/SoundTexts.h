#pragma once
// The texts of gains and pannings the sound windows and the effects'
// parameter displays show: "0.0 dB", "-oo dB", "Center", "50 % Left". Each
// call overwrites the function's own 256-byte buffer and returns it, so a
// caller copies the text before the next call (GUI thread only).
namespace velto {

const char* GainToText(float gain);
const char* PanToText(float pan);

}  // namespace velto
