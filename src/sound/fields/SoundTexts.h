#pragma once
// The texts of gains and pannings the sound windows and the effects'
// parameter displays show: "0.0 dB", "-oo dB", "Center", "50 % Left".
#include <string>

namespace velto {

std::string GainToText(float gain);
std::string PanToText(float pan);

}  // namespace velto
