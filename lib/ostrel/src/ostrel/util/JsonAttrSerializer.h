#pragma once

#include <string>

namespace ostrel {

class Attr;
class Data;

// Writes an attribute as compact JSON into a byte buffer. A scalar value writes its
// own text (no quotes), the empty attribute writes zero bytes. Floating-point numbers
// are written with their shortest round-trip digits cut (not rounded) to at most four
// fraction digits; NaN and the infinities become the strings "nan", "inf", "-inf";
// decimals are written bare (1500 thousandths as 1.5). One object per thread.
class JsonAttrSerializer {
public:
    // Replaces the buffer's content with the text. Answers true.
    bool serialize(const Attr& attr, Data& out);
    // The same, into a string.
    bool serialize(const Attr& attr, std::string& out);

    const std::string& getError() const { return error; }

    std::string error;
};

// The JSON text of a finite double: shortest digits, cut to four fraction digits, at
// least one digit after the point ("2.0", "0.1234", "-0.0"); exponent form from 1e21 on.
// Answers the number of characters written (at most 32).
size_t formatJsonDouble(double value, char* buffer);

} // namespace ostrel
