#pragma once

#include "ostrel/dispatch/Petition.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace ostrel {

// One crash report left by an earlier run: its file, the fields read from it and the
// time of the crash (seconds since 1970).
struct CrashReportEntry {
    std::string path;
    std::map<std::string, std::string> fields;
    int64_t crashTime = 0;
};

// Sends crash reports to the backend. `done` runs only after a successful report.
class ICrashNotifier {
public:
    virtual ~ICrashNotifier() = default;
    virtual Petition report(const CrashReportEntry& entry, std::function<void()> done) = 0;
};

} // namespace ostrel
