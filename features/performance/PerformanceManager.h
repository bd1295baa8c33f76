#pragma once

#include <cstdint>
#include <string>

#include "ostrel/util/AttrDictionary.h"

// The device-performance settings of the game: how many dragons animate, read from the
// performance configuration. Main thread.
class PerformanceManager {
public:
    void setConfig(const ostrel::AttrDictionary& config_) { config = config_; }

    // 1 when the count reaches the last threshold of "numDragonAnimations", 2 for the one
    // before and so on; 3 when none is reached or the list is missing.
    int32_t getDragonAnimationsLevel(int32_t count) const;
    // The list under the primary key, or under the fallback key when the primary is absent.
    const ostrel::AttrList& getThresholds(const std::string& primary, const std::string& fallback) const;

private:
    ostrel::AttrDictionary config;
};
