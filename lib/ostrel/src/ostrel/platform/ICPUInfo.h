#pragma once

#include <string>

namespace ostrel {

// Processor facts. Numbers that could not be read are negative.
class ICPUInfo {
public:
    virtual ~ICPUInfo() = default;
    virtual int getCoreCount() const = 0;
    virtual int getFrequency() const = 0; // MHz
    virtual std::string getProcessorName() const = 0;
    virtual std::string getArchitecture() const = 0;
};

} // namespace ostrel
