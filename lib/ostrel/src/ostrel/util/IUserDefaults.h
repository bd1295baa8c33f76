#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace ostrel {

// The small settings store the framework needs from the engine's user defaults:
// typed get/set with write-through on flush. KilnUserDefaults serves it from the
// engine's "UserDefault.xml"; tests use MemoryUserDefaults.
class IUserDefaults {
public:
    virtual ~IUserDefaults() = default;
    virtual bool getBool(const std::string& key, bool fallback) = 0;
    virtual void setBool(const std::string& key, bool value) = 0;
    virtual std::string getString(const std::string& key, const std::string& fallback) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual int64_t getInt64(const std::string& key, int64_t fallback) = 0;
    virtual void setInt64(const std::string& key, int64_t value) = 0;
    // Writes pending changes through to storage.
    virtual void flush() = 0;
};

// Settings kept in memory only. Any thread.
class MemoryUserDefaults : public IUserDefaults {
public:
    bool getBool(const std::string& key, bool fallback) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = values.find(key);
        return found == values.end() ? fallback : found->second == "true";
    }
    void setBool(const std::string& key, bool value) override { put(key, value ? "true" : "false"); }
    std::string getString(const std::string& key, const std::string& fallback) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = values.find(key);
        return found == values.end() ? fallback : found->second;
    }
    void setString(const std::string& key, const std::string& value) override { put(key, value); }
    int64_t getInt64(const std::string& key, int64_t fallback) override
    {
        const std::string text = getString(key, {});
        if (text.empty())
            return fallback;
        try {
            return std::stoll(text);
        } catch (const std::exception&) {
            return fallback;
        }
    }
    void setInt64(const std::string& key, int64_t value) override { put(key, std::to_string(value)); }
    void flush() override { ++flushes; }

    int flushes = 0;

private:
    void put(const std::string& key, const std::string& value)
    {
        std::lock_guard<std::mutex> lock(mutex);
        values[key] = value;
    }
    std::mutex mutex;
    std::map<std::string, std::string> values;
};

} // namespace ostrel
