#pragma once

#include "ostrel/util/AttrDictionary.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

// A request to the social network's graph: its parameters, path and answer.
class FacebookRequest {
public:
    virtual ~FacebookRequest() = default;

    AttrDictionary parameters;
    std::string path;
    std::string method;
    std::string version;
    std::string token;
    AttrDictionary result;
};

// An application request (a gift or an invitation sent through the social network).
class FacebookAppRequest : public FacebookRequest {
public:
    enum Filter : int32_t {
        FilterNone = 0,
        FilterAppUsers = 1,
        FilterAppNonUsers = 2,
    };

    // "app_users", "app_non_users", or "" for any other filter.
    std::string getFilterName() const;

    AttrDictionary data;
    std::vector<std::string> recipients;
    std::vector<std::string> suggestions;
    std::vector<std::string> excluded;
    int32_t maxRecipients = 0;
    int32_t actionType = 0;
    int32_t filter = FilterNone;
};

} // namespace ostrel
