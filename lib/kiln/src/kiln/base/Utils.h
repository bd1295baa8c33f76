#pragma once

namespace kiln::utils {

// Reads a decimal number the way the engine always has: at most 255 characters are
// considered and at most 7 digits after the point are read. Independent of the C
// locale, so "1.5" is 1.5 whatever LC_NUMERIC says. A null text gives 0.
double atof(const char* text);

// Reads a leading decimal number in full precision like the C runtime's atof (leading
// blanks, a sign, digits, a point, an exponent), but always with "." as the point.
double parseDouble(const char* text);

// Reads a leading decimal integer like the C runtime's atoi (leading blanks, an
// optional sign, digits; anything after is ignored), clamped to the 32-bit range
// instead of overflowing. A null text gives 0.
int atoi(const char* text);

} // namespace kiln::utils
