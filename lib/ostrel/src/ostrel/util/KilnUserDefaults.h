#pragma once

#include "ostrel/util/IUserDefaults.h"

namespace ostrel {

// The framework's settings store on top of the engine's "UserDefault.xml": every set is
// saved at once. When the engine's store cannot create its file, getters answer their
// fallbacks and setters change nothing.
// Main thread only, like the engine's store it wraps.
class KilnUserDefaults : public IUserDefaults {
public:
    bool getBool(const std::string& key, bool fallback) override;
    void setBool(const std::string& key, bool value) override;
    std::string getString(const std::string& key, const std::string& fallback) override;
    void setString(const std::string& key, const std::string& value) override;
    int64_t getInt64(const std::string& key, int64_t fallback) override;
    void setInt64(const std::string& key, int64_t value) override;
    void flush() override;
};

} // namespace ostrel
