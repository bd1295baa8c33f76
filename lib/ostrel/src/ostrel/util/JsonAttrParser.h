#pragma once

#include <cstddef>
#include <string>

namespace ostrel {

class Attr;
class Data;

// Reads JSON text into an existing attribute. Numbers fall into three classes: whole
// numbers become ints or longs (a value of type None above the signed 64-bit range),
// numbers with one to three fraction digits become decimals (1.5 is 1500 thousandths),
// and the rest become floats or doubles. A dictionary target merges the members into
// what it holds; a list target appends. A bare scalar text ("hello", 42, true) is read
// into a value target through its setFromString.
//
// A failed parse answers false, leaves `error` with the reason (RapidJSON's English
// message, or one of this class's own) and leaves the target untouched. Nesting deeper
// than 512 levels is refused. One object per thread.
class JsonAttrParser {
public:
    static constexpr size_t kMaxDepth = 512;

    bool parse(const char* text, size_t length, Attr& target);
    bool parse(const std::string& text, Attr& target);
    bool parse(const Data& data, Attr& target);

    const std::string& getError() const { return error; }

    std::string error;
};

} // namespace ostrel
