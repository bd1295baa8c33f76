#include "ostrel/net/HttpRequest.h"

#include "ostrel/util/Encoding.h"

#include <algorithm>
#include <cctype>
#include <string_view>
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
    : method(method_)
    , headers(std::move(headers_))
{
    setUrl(url_, false);
}

namespace {

int32_t defaultPort(const std::string& scheme)
{
    if (scheme == "http" || scheme == "ws")
        return 80;
    if (scheme == "https" || scheme == "wss")
        return 443;
    return 0;
}

std::string percentDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0
            && hexDigitValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

HttpRequest::Pairs HttpRequest::decodeParams(const std::string& text)
{
    Pairs pairs;
    std::string_view rest(text);
    while (!rest.empty()) {
        const size_t amp = rest.find('&');
        const std::string_view piece = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        if (piece.empty())
            continue;
        const size_t eq = piece.find('=');
        if (eq == std::string_view::npos)
            pairs.emplace_back(percentDecode(piece), std::string());
        else
            pairs.emplace_back(percentDecode(piece.substr(0, eq)), percentDecode(piece.substr(eq + 1)));
    }
    return pairs;
}

void HttpRequest::setUrl(const std::string& value, bool appendQuery)
{
    url = value;
    urlError.clear();
    auto refuse = [this, &value](const char* why) {
        urlError = why;
        scheme = "http";
        host.clear();
        path.clear();
        fragment.clear();
        port = 0;
        explicitPort = false;
        url = value;
    };
    if (value.empty())
        return refuse("empty URL");
    if (value.size() > kMaxUrlLength)
        return refuse("URL too long");

    std::string_view text(value);
    const size_t hash = text.find('#');
    std::string newFragment;
    if (hash != std::string_view::npos) {
        newFragment = std::string(text.substr(hash + 1));
        text = text.substr(0, hash);
    }
    std::string_view queryText;
    const size_t mark = text.find('?');
    if (mark != std::string_view::npos) {
        queryText = text.substr(mark + 1);
        text = text.substr(0, mark);
    }

    std::string newScheme = "http";
    const size_t sep = text.find("://");
    if (sep != std::string_view::npos) {
        newScheme = std::string(text.substr(0, sep));
        text = text.substr(sep + 3);
    }
    const size_t slash = text.find('/');
    const std::string_view authority = text.substr(0, slash);
    const std::string newPath
        = slash == std::string_view::npos ? std::string() : std::string(text.substr(slash));
    if (!authority.empty() && authority.front() == '[')
        return refuse("IPv6 address literals are not supported");
    const size_t colon = authority.find(':');
    const std::string_view hostText = authority.substr(0, colon);
    if (hostText.empty())
        return refuse("URL without host");
    int32_t newPort = defaultPort(newScheme);
    bool newExplicitPort = false;
    if (colon != std::string_view::npos) {
        const std::string_view portText = authority.substr(colon + 1);
        if (portText.empty() || portText.size() > 5
            || !std::all_of(portText.begin(), portText.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return refuse("port is not a number");
        newPort = std::stoi(std::string(portText));
        if (newPort < 1 || newPort > 65535)
            return refuse("port out of range");
        newExplicitPort = true;
    }

    scheme = std::move(newScheme);
    host = std::string(hostText);
    path = newPath;
    fragment = std::move(newFragment);
    port = newPort;
    explicitPort = newExplicitPort;
    Pairs parsed = decodeParams(std::string(queryText));
    if (!appendQuery)
        queryParams.clear();
    queryParams.insert(queryParams.end(), parsed.begin(), parsed.end());
    rebuildUrl();
}

void HttpRequest::rebuildUrl()
{
    query = encodeParams(queryParams);
    if (!isUrlValid())
        return;
    url = scheme + "://" + host;
    // The port is written whenever the URL named one the scheme does not imply: dropping
    // it would send the request to the default port.
    if (explicitPort && port != defaultPort(scheme))
        url += ":" + std::to_string(port);
    url += path;
    if (!query.empty())
        url += "?" + query;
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
    else
        rebuildUrl();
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
        "x-cv-sign", "Authorization", "password", "token", "access_token", "security_token",
        "privileged_session_token", "fb_access_token", "confirm_link_token" };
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
