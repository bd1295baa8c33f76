#pragma once

#include "ostrel/platform/IStorageInfo.h"

#include <cstdint>
#include <string>

namespace ostrel {

// Disk figures of the volume of the current directory (statvfs of "."), read by the
// constructor into process-wide values; 0 until a read succeeds. Takes no lock.
class PlatformStorageInfo : public IStorageInfo {
public:
    PlatformStorageInfo();
    uint64_t getTotalSpace() const override;
    uint64_t getFreeSpace() const override;
    uint64_t getUsedSpace() const override;
    bool isExternalStorageAvailable() const override { return false; }
    bool isExternalStorageWritable() const override { return false; }
    bool isExternalStorageRemovable() const override { return false; }
    std::string getStorageKind() const override { return "unknown"; }
};

} // namespace ostrel
