#pragma once

#include "ostrel/crash/ICrashNotifier.h"
#include "ostrel/net/HttpResponse.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ostrel {

class IHttpClient;
class IDeviceInfo;

// The identity of one crash as the backend is told about it.
struct CrashDescription {
    std::string uuid;
    std::string buildId;
    std::string subtype;
    int64_t timestamp = 0;
    bool fatal = true;

    // From a kept report's fields: "uuid" (else the report's file name), "build_id" (else
    // "build"), "subtype", "fatal" ("0" or "false": not fatal) and the crash time.
    static CrashDescription fromEntry(const CrashReportEntry& entry);
};

// Tells the backend about an earlier crash: a POST to "<base>/mobile/crash-trigger" with
// the parameters mobileuser, type, uuid, timestamp, build, crash_build_id and subtype.
// The answer arrives on the HTTP client's thread.
class CrashNotifier : public ICrashNotifier {
public:
    using Callback = std::function<void(const HttpResponse&, Petition&)>;

    CrashNotifier(std::shared_ptr<IDeviceInfo> deviceInfo, std::shared_ptr<IHttpClient> httpClient);

    Petition notify(const CrashDescription& description, Callback callback);
    // Sends the entry's notice; `done` (which lets the report go) runs only after an
    // answer in 200..399, so a failed notice keeps the report for the next run.
    Petition report(const CrashReportEntry& entry, std::function<void()> done) override;

private:
    std::shared_ptr<IDeviceInfo> deviceInfo;
    std::shared_ptr<IHttpClient> httpClient;
};

} // namespace ostrel
