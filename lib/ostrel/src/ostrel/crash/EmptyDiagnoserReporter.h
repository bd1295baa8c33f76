#pragma once

#include "ostrel/crash/IDiagnoserReporter.h"

namespace ostrel {

// The diagnoser of a platform without one: keeps the device information it is given
// and reports nothing.
class EmptyDiagnoserReporter : public IDiagnoserReporter {
public:
    void setDeviceInfo(std::shared_ptr<IDeviceInfo> value) override { deviceInfo = std::move(value); }

private:
    std::shared_ptr<IDeviceInfo> deviceInfo;
};

} // namespace ostrel
