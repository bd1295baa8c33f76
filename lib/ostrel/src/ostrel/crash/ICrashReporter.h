#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ostrel {

// A custom-key value of the platform crash reporter: text, 32-bit or 64-bit integer,
// or float.
struct CrashKeyValue {
    enum Kind : uint8_t { Text = 0, Int32 = 1, Int64 = 3, Float = 4 };

    Kind kind = Text;
    int64_t integer = 0;
    float real = 0;
    std::string text;

    static CrashKeyValue ofText(std::string value) { return { Text, 0, 0, std::move(value) }; }
    static CrashKeyValue ofInt32(int32_t value) { return { Int32, value, 0, {} }; }
    static CrashKeyValue ofInt64(int64_t value) { return { Int64, value, 0, {} }; }
    static CrashKeyValue ofFloat(float value) { return { Float, 0, value, {} }; }
    bool operator==(const CrashKeyValue&) const = default;
};

// The platform crash reporter: where it leaves report files, and the breadcrumbs and
// custom keys it attaches to the next report. Called on the main thread.
class ICrashReporter {
public:
    virtual ~ICrashReporter() = default;
    // The folder of report files left by earlier runs; empty when there is none.
    virtual std::string reportsDirectory() = 0;
    virtual bool isEnabled() = 0;
    virtual void leaveBreadcrumb(const char* text, size_t length, const char* extra, size_t extraLength) = 0;
    virtual void setCustomKey(const char* key, size_t keyLength, const CrashKeyValue& value) = 0;
};

} // namespace ostrel
