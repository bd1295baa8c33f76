#pragma once

#include <cstdint>
#include <string>

namespace ostrel {

// The framework's error value: a small copyable record that requests, load steps and
// services hand back to say what went wrong. A default-built error means "no error".
// The description is built once by the constructors and never rebuilt. Plain value:
// safe to copy between threads, not to share mutably.
class Error {
public:
    Error() = default;
    Error(std::string message, int32_t code, std::string domain);
    Error(const char* message, int32_t code, const char* domain);

    bool isError() const { return !message.empty() || code != 0; }
    explicit operator bool() const { return isError(); }
    bool hasCode(int32_t value) const { return code == value; }
    bool isDomain(const char* name) const { return name != nullptr && domain == name; }
    std::string getDescription() const { return description; }

    const std::string& getMessage() const { return message; }
    const std::string& getDomain() const { return domain; }
    int32_t getCode() const { return code; }

    bool operator==(const Error&) const = default;

private:
    void buildDescription();

    std::string message;
    std::string domain;
    std::string description;
    int32_t code = 0;
    int32_t reserved = 0;
};

} // namespace ostrel
