#include "ostrel/net/HttpResponse.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace ostrel {

HttpResponse::HttpResponse(uint16_t status_, std::string error_, Pairs headers_)
    : headers(std::move(headers_))
{
    setStatus(status_);
    error = std::move(error_);
}

void HttpResponse::setStatus(uint16_t code)
{
    status = code;
    if (code >= 200 && code <= 399) {
        statusText.clear();
        return;
    }
    switch (code) {
    case 400:
        statusText = "Bad Request";
        break;
    case 401:
        statusText = "Unauthorized";
        break;
    case 402:
        statusText = "Payment required";
        break;
    case 403:
        statusText = "Forbidden";
        break;
    case 404:
        statusText = "Not found";
        break;
    case 408:
        statusText = "Timeout";
        break;
    case 471:
        statusText = "Validation";
        break;
    case 474:
        statusText = "Bad Response";
        break;
    case 475:
        statusText = "Connection failed";
        break;
    case 476:
        statusText = "SSL";
        break;
    case 477:
        statusText = "Not available";
        break;
    default:
        break; // other codes keep the previous text
    }
}

void HttpResponse::setError(const std::string& text)
{
    error = text;
    if (!text.empty() && status >= 200 && status <= 399)
        status = 999;
}

std::string HttpResponse::getErrorText() const
{
    return error.empty() ? statusText : error;
}

Error HttpResponse::getError() const
{
    const std::string text = getErrorText();
    if (text.empty())
        return {};
    return Error(text, status, "HttpResponse");
}

const std::string& HttpResponse::getHeader(const std::string& name) const
{
    for (auto it = headers.rbegin(); it != headers.rend(); ++it) {
        if (strcasecmp(it->first.c_str(), name.c_str()) == 0)
            return it->second;
    }
    return empty;
}

bool HttpResponse::hasHeader(const std::string& name) const
{
    return std::any_of(headers.begin(), headers.end(),
        [&](const auto& h) { return strcasecmp(h.first.c_str(), name.c_str()) == 0; });
}

void HttpResponse::appendBody(const Data& bytes)
{
    body.append(bytes.getBytes(), bytes.getSize());
}

void HttpResponse::merge(const HttpResponse& chunk)
{
    appendBody(chunk.body);
    setStatus(chunk.status);
    if (chunk.hasError())
        setError(chunk.getErrorText());
    const size_t known = headers.size();
    for (const auto& header : chunk.headers) {
        const bool present
            = std::any_of(headers.begin(), headers.begin() + static_cast<std::ptrdiff_t>(known),
                [&](const auto& h) { return strcasecmp(h.first.c_str(), header.first.c_str()) == 0; });
        if (!present)
            headers.push_back(header);
    }
    if (chunk.firstByteTime != 0)
        firstByteTime = chunk.firstByteTime;
    if (chunk.transferTime != 0)
        transferTime = chunk.transferTime;
    if (!chunk.url.empty())
        url = chunk.url;
    if (chunk.downloadedBytes > 0)
        downloadedBytes = chunk.downloadedBytes;
    if (chunk.downloadSpeed > 0)
        downloadSpeed = chunk.downloadSpeed;
}

std::string HttpResponse::dump() const
{
    std::string out = "status " + std::to_string(status);
    if (!getErrorText().empty())
        out += " (" + getErrorText() + ")";
    out += ", " + std::to_string(body.getSize()) + " bytes\n";
    out += body.toString(0, 400);
    return out;
}

} // namespace ostrel
