#pragma once
// The texts of gains and pannings the parameter displays show: "0.0 dB",
// "-oo dB", "Center", "50 % Left". Each call overwrites the function's own
// buffer and returns it.
namespace velto {

const char* GainToText(float gain);
const char* PanToText(float pan);

}  // namespace velto
