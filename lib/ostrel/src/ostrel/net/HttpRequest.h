#pragma once

#include "ostrel/util/Data.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ostrel {

// One HTTP request as the framework's clients take it: URL (kept parsed into scheme,
// host, port, path, query and fragment), method, headers, query or form parameters,
// body, proxy, body compression and time-out. A plain record, copied into each request
// task; one thread at a time.
class HttpRequest {
public:
    enum Method : int32_t { GET = 0, POST = 1, PUT = 2, HEAD = 3, DELETE = 4 };
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    HttpRequest() = default;
    HttpRequest(std::string url, Method method, Pairs headers = {});

    // Largest URL setUrl accepts.
    static constexpr size_t kMaxUrlLength = 8192;

    const std::string& getUrl() const { return url; }
    // Stores and parses the URL. Its query replaces the query parameters, or with
    // appendQuery is added after them; `url` is then rebuilt from the parts (without the
    // fragment, with the port only when it differs from the scheme's default). A URL that
    // cannot be parsed (empty, no host, a port that is not a number from 1 to 65535, an
    // IPv6 literal, longer than kMaxUrlLength) is kept as given and marked invalid:
    // clients answer such a request with 400 without sending it.
    void setUrl(const std::string& value, bool appendQuery = false);
    bool isUrlValid() const { return urlError.empty(); }
    // Why the URL was refused; empty when it is valid.
    const std::string& getUrlError() const { return urlError; }
    // Writes `query` from the query parameters and `url` from the parts.
    void rebuildUrl();
    const std::string& getScheme() const { return scheme; }
    const std::string& getHost() const { return host; }
    const std::string& getPath() const { return path; }
    const std::string& getQuery() const { return query; }
    const std::string& getFragment() const { return fragment; }
    // The URL's explicit port, else 80 for "http"/"ws", 443 for "https"/"wss", else 0.
    int32_t getPort() const { return port; }
    // "host:port" of an HTTP proxy; empty means the platform's proxy setting applies.
    const std::string& getProxy() const { return proxy; }
    void setProxy(std::string value) { proxy = std::move(value); }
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
    // The same lookup under the name the login and linking services use: the value of
    // the last parameter of that name, or the empty text.
    const std::string& getQueryParam(const std::string& name) const { return getParam(name); }
    bool hasParam(const std::string& name) const;
    const Pairs& getQueryParams() const { return queryParams; }
    const Pairs& getBodyParams() const { return bodyParams; }

    const Data& getBody() const { return body; }
    void setBody(Data value) { body = std::move(value); }
    float getTimeout() const { return timeout; }
    void setTimeout(float seconds) { timeout = seconds; }
    // Body compression: 0 none, 1 "deflate" (zlib stream), 2 "gzip".
    int32_t getCompression() const { return compression; }
    void setCompression(bool gzip) { compression = gzip ? 2 : 0; }
    void setCompressionMode(int32_t mode) { compression = mode; }

    // A text for logs. Secrets (session ids, user keys, signed data, cookies and
    // signature headers) are replaced by "<redacted>".
    std::string dump() const;

    // name=value pairs joined by "&", percent-escaped (everything but RFC 3986's
    // unreserved characters; a space is "%20").
    static std::string encodeParams(const Pairs& pairs);
    // The reverse: pairs split on "&" and the first "=", "%XX" decoded and "+" read as
    // a space. Empty pieces are skipped; a malformed escape stays as it is.
    static Pairs decodeParams(const std::string& text);
    static bool isSecretName(const std::string& name);

private:
    void updateBody();

    std::string scheme = "http";
    std::string host;
    std::string path;
    std::string url;
    std::string query;
    std::string fragment;
    std::string empty;
    std::string proxy;
    std::string urlError;
    int32_t port = 0;
    bool explicitPort = false;
    Method method = GET;
    Pairs queryParams;
    Pairs bodyParams;
    Pairs headers;
    Data body;
    float timeout = 0;
    int32_t compression = 0;
};

} // namespace ostrel
