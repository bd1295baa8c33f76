#include "ostrel/net/HttpRequest.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

namespace ostrel {

namespace {

bool equalsIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

const char* methodName(HttpRequest::Method method)
{
    switch (method) {
    case HttpRequest::GET:
        return "GET";
    case HttpRequest::POST:
        return "POST";
    case HttpRequest::PUT:
        return "PUT";
    case HttpRequest::HEAD:
        return "HEAD";
    case HttpRequest::DELETE:
        return "DELETE";
    }
    return "?";
}

} // namespace

HttpRequest::HttpRequest(std::string url_, Method method_, Pairs headers_)
    : url(std::move(url_))
    , method(method_)
    , headers(std::move(headers_))
{
}

void HttpRequest::addHeader(const std::string& name, const std::string& value)
{
    headers.emplace_back(name, value);
}

const std::string& HttpRequest::getHeader(const std::string& name) const
{
    for (auto it = headers.rbegin(); it != headers.rend(); ++it) {
        if (equalsIgnoringCase(it->first, name))
            return it->second;
    }
    return empty;
}

bool HttpRequest::hasHeader(const std::string& name) const
{
    return std::any_of(
        headers.begin(), headers.end(), [&](const auto& h) { return equalsIgnoringCase(h.first, name); });
}

bool HttpRequest::usesBodyParams() const
{
    if (method == GET)
        return false;
    return !hasHeader("Content-Type") || getHeader("Content-Type") == "application/x-www-form-urlencoded";
}

void HttpRequest::addParam(const std::string& name, const std::string& value, bool replace)
{
    Pairs& pairs = usesBodyParams() ? bodyParams : queryParams;
    if (replace)
        std::erase_if(pairs, [&](const auto& p) { return p.first == name; });
    pairs.emplace_back(name, value);
    if (&pairs == &bodyParams)
        updateBody();
}

const std::string& HttpRequest::getParam(const std::string& name) const
{
    const Pairs& pairs = usesBodyParams() ? bodyParams : queryParams;
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
        if (it->first == name)
            return it->second;
    }
    return empty;
}

bool HttpRequest::hasParam(const std::string& name) const
{
    const Pairs& pairs = usesBodyParams() ? bodyParams : queryParams;
    return std::any_of(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == name; });
}

void HttpRequest::updateBody()
{
    body = Data(encodeParams(bodyParams));
    if (!bodyParams.empty() && !hasHeader("Content-Type"))
        addHeader("Content-Type", "application/x-www-form-urlencoded");
}

std::string HttpRequest::encodeParams(const Pairs& pairs)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    auto escape = [](std::string& out, const std::string& text) {
        for (unsigned char c : text) {
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
                out += static_cast<char>(c);
            } else {
                out += '%';
                out += kHex[c >> 4];
                out += kHex[c & 0x0f];
            }
        }
    };
    std::string out;
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (i > 0)
            out += '&';
        escape(out, pairs[i].first);
        out += '=';
        escape(out, pairs[i].second);
    }
    return out;
}

bool HttpRequest::isSecretName(const std::string& name)
{
    static const char* const kSecrets[] = { "user_key", "sessionId", "session_id", "data", "Cookie",
        "x-cv-sign", "Authorization", "password", "token", "access_token" };
    return std::any_of(std::begin(kSecrets), std::end(kSecrets),
        [&](const char* secret) { return equalsIgnoringCase(name, secret); });
}

std::string HttpRequest::dump() const
{
    auto pairsText = [](const Pairs& pairs, const char* separator) {
        std::string out;
        for (const auto& [name, value] : pairs) {
            out += name;
            out += separator;
            out += isSecretName(name) ? "<redacted>" : value;
            out += "\n";
        }
        return out;
    };
    std::string out = std::string(methodName(method)) + " " + url + "\n";
    out += pairsText(headers, ": ");
    out += pairsText(queryParams, "=");
    out += pairsText(bodyParams, "=");
    if (bodyParams.empty() && !body.isEmpty())
        out += "body: " + std::to_string(body.getSize()) + " bytes\n";
    return out;
}

} // namespace ostrel
