#pragma once

#include "ostrel/platform/IDeviceInfo.h"
#include "ostrel/platform/PlatformAppInfo.h"
#include "ostrel/platform/PlatformCPUInfo.h"
#include "ostrel/platform/PlatformDirInfo.h"
#include "ostrel/platform/PlatformGPUInfo.h"
#include "ostrel/platform/PlatformMemoryInfo.h"
#include "ostrel/platform/PlatformNetworkInfo.h"
#include "ostrel/platform/PlatformStorageInfo.h"
#include "ostrel/service/Service.h"

#include <memory>

namespace ostrel {

// The device information of the desktop build: owns one object per family of facts
// and answers the device questions itself. Created once by the services bootstrap on
// the main thread, which owns the OpenGL context (loadGPUInfo needs it current). Kept
// answers are process-wide; the memory figures are refreshed on each getMemoryInfo.
// Takes no lock.
class PlatformDeviceInfo : public IDeviceInfo,
                           public BaseService<IDeviceInfo>,
                           public std::enable_shared_from_this<IDeviceInfo>,
                           public Service {
public:
    PlatformDeviceInfo() = default;
    ~PlatformDeviceInfo() override { shutdown(); }
    // Where the machine id is read from, and where a generated one is kept when that
    // file is missing (the application data folder).
    static constexpr const char* machineIdPath = "/etc/machine-id";
    static constexpr const char* generatedIdFile = "device-id";

    int loadGPUInfo() override;
    std::string getDeviceModel() override;
    std::string getDeviceUid() override;
    IMemoryInfo& getMemoryInfo() override;
    ICPUInfo& getCPUInfo() override { return _cpu; }
    IGPUInfo& getGPUInfo() override { return _gpu; }
    IStorageInfo& getStorageInfo() override { return _storage; }
    IAppInfo& getAppInfo() override { return _app; }
    INetworkInfo& getNetworkInfo() override { return _network; }
    IDirInfo& getDirInfo() override { return _dir; }
    std::string getPlatform() override;
    std::string getPlatformStore() override;
    std::string getOSVersion() override;
    // There is no advertising id on this platform: always empty.
    std::string getAdvertisingId() override { return {}; }
    std::string getVendorId() override { return getDeviceUid(); }
    bool isAdvertisingIdEnabled() override { return !getAdvertisingId().empty(); }
    // 96 times the content scale of the primary monitor; 0 without one.
    int getScreenDpi() override;
    // The current video mode of the primary monitor; (0, 0) without one.
    std::pair<int, int> getScreenSize() override;
    // (0, 0) and the frame size of the current OpenGL view.
    SafeArea getSafeArea() override;
    bool isRooted() override { return false; }

protected:
    void onShutdown() override { }

private:
    PlatformMemoryInfo _memory;
    PlatformStorageInfo _storage;
    PlatformAppInfo _app;
    PlatformNetworkInfo _network;
    PlatformDirInfo _dir;
    PlatformCPUInfo _cpu;
    PlatformGPUInfo _gpu;
};

} // namespace ostrel
