#pragma once
// Conversions between numbers and texts: decimal fields, floats, hexadecimal,
// four-character codes, colour words and the 80-bit extended floats of AIFF.
#include <cstdint>

#include "kernel/bytes/ColourWord.h"
#include "kernel/bytes/FourCC.h"

namespace velto {

// Decimal value of a text; blanks are skipped when skipBlanks is non-zero.
// Never overflows: the value wraps like 32-bit unsigned arithmetic.
std::int32_t TextToInt(const char* text, std::int32_t skipBlanks);
// Right-aligned in exactly 6 characters; "+*****"/"-*****" outside 16 bits.
void IntToText16(std::int32_t value, char* destination);
// Right-aligned in exactly 11 characters.
void IntToText(std::int32_t value, char* destination);
// Sign, integer part, ".", exactly `decimals` (0..9) digits.
void FloatToText(float value, char* destination, int decimals);
FourCC TextToCode(const char* text);

// 2n upper-case hexadecimal digits (n at most 127).
void HexDump(const void* bytes, char* destination, int n);
// Bytes of a hexadecimal text; the text is overwritten. Returns the count.
int HexToBytes(char* text, std::uint8_t* destination);
std::uint32_t HexToInt(const char* text);

void ColorToText(ColourWord colour, char* destination);
ColourWord TextToColor(const char* text);

// 10-byte IEEE 754 extended values, big-endian.
int ExtendedToDouble(const std::uint8_t* extended, double* value);  // -1, or 0 for inf/NaN
void DoubleToExtended(double value, std::uint8_t* destination);
std::int32_t ExtendedToInt(const std::uint8_t* extended);
void IntToExtended(std::uint32_t value, std::uint8_t* destination);

}  // namespace velto
