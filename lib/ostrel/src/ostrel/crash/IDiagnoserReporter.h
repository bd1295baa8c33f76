#pragma once

#include <memory>

namespace ostrel {

class IDeviceInfo;

// Collects device diagnostics for support requests.
class IDiagnoserReporter {
public:
    virtual ~IDiagnoserReporter() = default;
    virtual void setDeviceInfo(std::shared_ptr<IDeviceInfo> deviceInfo) = 0;
};

} // namespace ostrel
