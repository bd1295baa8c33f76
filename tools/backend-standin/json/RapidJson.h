#pragma once

// RapidJSON as the stand-in's libraries include it, and the stand-in's one way to parse.
//
// RapidJSON 1.1 (Debian's) grows its internal stacks from a null pointer, which clang's
// UndefinedBehaviorSanitizer reports as pointer arithmetic on null; the arithmetic is
// harmless there, so that one check is switched off for RapidJSON's own functions only.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif

#include <rapidjson/document.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#if defined(__clang__)
#pragma clang attribute pop
#endif

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace brimvale::standin {

namespace detail {

// Passes every event to the document, except that numbers arrive as their text and
// are converted here: integers exactly, decimals by the C library's correctly rounded
// strtod. RapidJSON's quick reader can round a long decimal to a neighbouring double,
// so a number read, written and read again would drift; its full-precision reader
// misbehaves on a long run of zero digits.
struct ExactNumbers {
    rapidjson::Document& document;

    bool Null() { return document.Null(); }
    bool Bool(bool b) { return document.Bool(b); }
    bool Int(int i) { return document.Int(i); }
    bool Uint(unsigned u) { return document.Uint(u); }
    bool Int64(int64_t i) { return document.Int64(i); }
    bool Uint64(uint64_t u) { return document.Uint64(u); }
    bool Double(double d) { return document.Double(d); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return document.String(s, n, copy); }
    bool StartObject() { return document.StartObject(); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return document.Key(s, n, copy); }
    bool EndObject(rapidjson::SizeType n) { return document.EndObject(n); }
    bool StartArray() { return document.StartArray(); }
    bool EndArray(rapidjson::SizeType n) { return document.EndArray(n); }

    bool RawNumber(const char* s, rapidjson::SizeType n, bool)
    {
        const std::string text(s, n);
        if (text.find_first_of(".eE") == std::string::npos) {
            errno = 0;
            char* end = nullptr;
            if (text[0] == '-') {
                const long long value = std::strtoll(text.c_str(), &end, 10);
                if (errno == 0 && *end == '\0') {
                    if (value >= std::numeric_limits<int>::min())
                        return Int(static_cast<int>(value));
                    return Int64(value);
                }
            } else {
                const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
                if (errno == 0 && *end == '\0') {
                    if (value <= std::numeric_limits<unsigned>::max())
                        return Uint(static_cast<unsigned>(value));
                    return Uint64(value);
                }
            }
            // Beyond 64 bits: a double, as RapidJSON reads it.
        }
        // Too large for a double is an error, as RapidJSON has it (and JSON cannot
        // write an infinity back).
        const double value = std::strtod(text.c_str(), nullptr);
        if (value == std::numeric_limits<double>::infinity()
            || value == -std::numeric_limits<double>::infinity())
            return false;
        return Double(value);
    }
};

} // namespace detail

// Parses a JSON text into `document`; false (and a null document) when it is not JSON.
inline bool parseJson(rapidjson::Document& document, const std::string& text)
{
    bool parsed = false;
    auto generate = [&](rapidjson::Document& target) {
        detail::ExactNumbers handler { target };
        rapidjson::MemoryStream bytes(text.data(), text.size());
        rapidjson::Reader reader;
        parsed = !reader.Parse<rapidjson::kParseNumbersAsStringsFlag>(bytes, handler).IsError();
        return parsed;
    };
    document.Populate(generate);
    if (!parsed)
        document.SetNull();
    return parsed;
}

} // namespace brimvale::standin
