#pragma once

#include "ostrel/util/AttrDictionary.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

// A request to friends (an invitation, a leaderboard query) that the social connection
// service sends. getData answers a fresh dictionary with the request's "type".
class CVSocialRequest {
public:
    enum Kind : int32_t {
        KindLeaderboards = 0,
        KindInvite = 1,
    };

    CVSocialRequest(
        std::string title, std::string message, std::vector<std::string> recipients, int32_t kind);
    CVSocialRequest(std::string title, std::string message, int32_t kind);
    virtual AttrDictionary getData() const;
    virtual ~CVSocialRequest() = default;

    const std::string& getTitle() const { return title; }
    const std::string& getMessage() const { return message; }
    int32_t getKind() const { return kind; }
    const std::vector<std::string>& getRecipients() const { return recipients; }
    const std::string& getRequest() const { return request; }
    // The dictionary sent with the request: "type" and "request".
    const AttrDictionary& getDictionary() const { return dictionary; }

protected:
    void fill(const std::string& type, std::string request);

    AttrDictionary dictionary;
    std::string title;
    std::string message;
    int32_t kind = 0;
    std::vector<std::string> recipients;
    std::string request;
    int32_t state = 0;
    int32_t attempts = 0;
    int32_t result = 0;

private:
    std::string type;
};

class CVSocialRequestInvite : public CVSocialRequest {
public:
    CVSocialRequestInvite(std::string title, std::string message, std::string request);
};

class CVSocialRequestLeaderboards : public CVSocialRequest {
public:
    CVSocialRequestLeaderboards(
        std::string title, std::string message, std::vector<std::string> recipients, std::string request);
};

// Sets the "filter_name" value of a request dictionary.
void setFilterName(AttrDictionary& request, const std::string& filterName);

} // namespace ostrel
