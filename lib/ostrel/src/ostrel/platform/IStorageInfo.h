#pragma once

#include <cstdint>
#include <string>

namespace ostrel {

// Disk figures in bytes of the volume the program runs from.
class IStorageInfo {
public:
    virtual ~IStorageInfo() = default;
    virtual uint64_t getTotalSpace() const = 0;
    virtual uint64_t getFreeSpace() const = 0;
    virtual uint64_t getUsedSpace() const = 0;
    virtual bool isExternalStorageAvailable() const = 0;
    virtual bool isExternalStorageWritable() const = 0;
    virtual bool isExternalStorageRemovable() const = 0;
    virtual std::string getStorageKind() const = 0;
};

} // namespace ostrel
