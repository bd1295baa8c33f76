#pragma once

#include <string>

namespace ostrel {

// Reachability values and their names.
enum NetworkReachability {
    NotReachable = 0,
    ReachableViaWiFi = 1,
    ReachableViaWWAN = 2,
    ReachabilityUnknown = 3
};

// "NotReachable", "ReachableViaWiFi", "ReachableViaWWAN", "Unknown"; "" for other values.
std::string reachabilityToString(int reachability);

// Network facts and the proxy that requests go through.
class INetworkInfo {
public:
    virtual ~INetworkInfo() = default;
    virtual int getReachability() const = 0;
    virtual std::string getProxyHost() const = 0;
    virtual int getProxyPort() const = 0;
    virtual std::string getIpAddress() const = 0;
};

} // namespace ostrel
