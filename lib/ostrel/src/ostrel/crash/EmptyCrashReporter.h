#pragma once

#include "ostrel/crash/ICrashReporter.h"

namespace ostrel {

// The reporter of a build without platform crash reporting: collects nothing and
// ignores breadcrumbs and keys.
class EmptyCrashReporter : public ICrashReporter {
public:
    std::string reportsDirectory() override { return {}; }
    bool isEnabled() override { return false; }
    void leaveBreadcrumb(const char*, size_t, const char*, size_t) override { }
    void setCustomKey(const char*, size_t, const CrashKeyValue&) override { }
};

} // namespace ostrel
