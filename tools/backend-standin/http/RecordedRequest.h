#pragma once

#include <string>
#include <utility>
#include <vector>

namespace brimvale::standin {

// One request as a loopback server received it, for tests to check what arrived.
struct RecordedRequest {
    std::string method;
    // The request target as sent: origin form ("/echo?a=1") or, through a proxy,
    // absolute form ("http://127.0.0.1:4711/echo").
    std::string target;
    // The target's path without the query.
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    // The body after any Content-Encoding was undone.
    std::string body;

    // The last header of that name, ignoring case; empty when absent.
    std::string header(const std::string& name) const;
    // How many headers of that name, ignoring case.
    size_t headerCount(const std::string& name) const;
};

} // namespace brimvale::standin
