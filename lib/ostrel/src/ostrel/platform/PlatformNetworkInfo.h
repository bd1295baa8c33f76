#pragma once

#include "ostrel/platform/INetworkInfo.h"

#include <optional>
#include <string>
#include <vector>

namespace ostrel {

// One network interface as the reachability rule sees it.
struct InterfaceState {
    bool up = false;
    bool loopback = false;
    bool hasAddress = false; // an IPv4 or IPv6 address
};

// 1 when a non-loopback interface is up with an address, 3 when none is, 0 when the
// interfaces could not be listed (no value).
int reachabilityFromInterfaces(const std::optional<std::vector<InterfaceState>>& interfaces);

// Network facts from getifaddrs. The proxy host and port are process-wide, set by
// `setProxy` (the desktop settings apply them at start-up); every network
// information object reports them. The proxy may be read and set from any thread (HTTP
// clients read it on their own threads); the rest is main thread only.
class PlatformNetworkInfo : public INetworkInfo {
public:
    int getReachability() const override;
    std::string getProxyHost() const override;
    int getProxyPort() const override;
    // The first non-loopback IPv4 address, kept once found.
    std::string getIpAddress() const override;

    static void setProxy(const std::string& host, int port);
};

} // namespace ostrel
