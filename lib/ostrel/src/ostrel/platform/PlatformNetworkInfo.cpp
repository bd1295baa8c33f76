#include "ostrel/platform/PlatformNetworkInfo.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <netinet/in.h>

namespace ostrel {
namespace {

struct ProxySetting {
    std::mutex mutex;
    std::string host; // guarded by mutex
    int port = 0; // guarded by mutex
};

ProxySetting& proxy()
{
    static ProxySetting setting;
    return setting;
}

} // namespace

std::string reachabilityToString(int reachability)
{
    switch (reachability) {
    case NotReachable:
        return "NotReachable";
    case ReachableViaWiFi:
        return "ReachableViaWiFi";
    case ReachableViaWWAN:
        return "ReachableViaWWAN";
    case ReachabilityUnknown:
        return "Unknown";
    default:
        return "";
    }
}

int reachabilityFromInterfaces(const std::optional<std::vector<InterfaceState>>& interfaces)
{
    if (!interfaces)
        return NotReachable;
    for (const InterfaceState& state : *interfaces) {
        if (state.up && !state.loopback && state.hasAddress)
            return ReachableViaWiFi;
    }
    return ReachabilityUnknown;
}

int PlatformNetworkInfo::getReachability() const
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return reachabilityFromInterfaces(std::nullopt);
    std::vector<InterfaceState> states;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        InterfaceState state;
        state.up = (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING);
        state.loopback = entry->ifa_flags & IFF_LOOPBACK;
        state.hasAddress = entry->ifa_addr
            && (entry->ifa_addr->sa_family == AF_INET || entry->ifa_addr->sa_family == AF_INET6);
        states.push_back(state);
    }
    freeifaddrs(list);
    return reachabilityFromInterfaces(states);
}

std::string PlatformNetworkInfo::getProxyHost() const
{
    std::lock_guard lock(proxy().mutex);
    return proxy().host;
}

int PlatformNetworkInfo::getProxyPort() const
{
    std::lock_guard lock(proxy().mutex);
    return proxy().port;
}

void PlatformNetworkInfo::setProxy(const std::string& host, int port)
{
    std::lock_guard lock(proxy().mutex);
    proxy().host = host;
    proxy().port = port;
}

std::string PlatformNetworkInfo::getIpAddress() const
{
    static std::string kept;
    if (!kept.empty())
        return kept;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return kept;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) {
            kept = text;
            break;
        }
    }
    freeifaddrs(list);
    return kept;
}

} // namespace ostrel
