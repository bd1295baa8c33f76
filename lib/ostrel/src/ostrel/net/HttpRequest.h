#pragma once

#include "ostrel/util/Data.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ostrel {

// One HTTP request as the framework's clients take it: URL, method, headers, query or
// form parameters, body and time-out. A plain record, copied into each request task.
// This is the part the command queue needs; URL parsing into scheme, host and path
// belongs to the HTTP layer proper.
class HttpRequest {
public:
    enum Method : int32_t { GET = 0, POST = 1, PUT = 2, HEAD = 3, DELETE = 4 };
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    HttpRequest() = default;
    HttpRequest(std::string url, Method method, Pairs headers = {});

    const std::string& getUrl() const { return url; }
    void setUrl(std::string value) { url = std::move(value); }
    Method getMethod() const { return method; }
    void setMethod(Method value) { method = value; }

    // Headers keep their order; duplicates are allowed, lookups take the last match
    // ignoring case.
    void addHeader(const std::string& name, const std::string& value);
    const std::string& getHeader(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
    const Pairs& getHeaders() const { return headers; }

    // Parameters go to the form body when the method is not GET and the content type is
    // unset or form-encoded, else to the query. With replace, earlier pairs of that name go.
    bool usesBodyParams() const;
    void addParam(const std::string& name, const std::string& value, bool replace = false);
    const std::string& getParam(const std::string& name) const;
    bool hasParam(const std::string& name) const;
    const Pairs& getQueryParams() const { return queryParams; }
    const Pairs& getBodyParams() const { return bodyParams; }

    const Data& getBody() const { return body; }
    void setBody(Data value) { body = std::move(value); }
    float getTimeout() const { return timeout; }
    void setTimeout(float seconds) { timeout = seconds; }

    // A text for logs. Secrets (session ids, user keys, signed data, cookies and
    // signature headers) are replaced by "<redacted>".
    std::string dump() const;

    // name=value pairs joined by "&", percent-escaped.
    static std::string encodeParams(const Pairs& pairs);
    static bool isSecretName(const std::string& name);

private:
    void updateBody();

    std::string url;
    std::string empty;
    Method method = GET;
    Pairs queryParams;
    Pairs bodyParams;
    Pairs headers;
    Data body;
    float timeout = 0;
};

} // namespace ostrel
