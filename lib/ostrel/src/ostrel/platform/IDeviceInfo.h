#pragma once

#include "ostrel/platform/IAppInfo.h"
#include "ostrel/platform/ICPUInfo.h"
#include "ostrel/platform/IDirInfo.h"
#include "ostrel/platform/IGPUInfo.h"
#include "ostrel/platform/IMemoryInfo.h"
#include "ostrel/platform/INetworkInfo.h"
#include "ostrel/platform/IStorageInfo.h"

#include <string>
#include <utility>

namespace ostrel {

struct SafeArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The questions the framework asks about the machine and the installed program.
class IDeviceInfo {
public:
    virtual ~IDeviceInfo() = default;
    virtual int loadGPUInfo() = 0;
    virtual std::string getDeviceModel() = 0;
    virtual std::string getDeviceUid() = 0;
    // Refreshes the memory figures first.
    virtual IMemoryInfo& getMemoryInfo() = 0;
    virtual ICPUInfo& getCPUInfo() = 0;
    virtual IGPUInfo& getGPUInfo() = 0;
    virtual IStorageInfo& getStorageInfo() = 0;
    virtual IAppInfo& getAppInfo() = 0;
    virtual INetworkInfo& getNetworkInfo() = 0;
    virtual IDirInfo& getDirInfo() = 0;
    virtual std::string getPlatform() = 0;
    virtual std::string getPlatformStore() = 0;
    virtual std::string getOSVersion() = 0;
    virtual std::string getAdvertisingId() = 0;
    virtual std::string getVendorId() = 0;
    virtual bool isAdvertisingIdEnabled() = 0;
    virtual int getScreenDpi() = 0;
    virtual std::pair<int, int> getScreenSize() = 0;
    virtual SafeArea getSafeArea() = 0;
    virtual bool isRooted() = 0;
};

} // namespace ostrel
