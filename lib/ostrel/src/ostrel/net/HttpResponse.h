#pragma once

#include "ostrel/util/Data.h"
#include "ostrel/util/Error.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ostrel {

// The answer of an HTTP request: status, transport error text, headers and body.
// Transport failures arrive as statuses (408, 475 connection failed, 476 TLS, 477 not
// available, 600 + transport error, 999 no status), never as exceptions. Plain record.
class HttpResponse {
public:
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    HttpResponse() { setStatus(200); }
    explicit HttpResponse(uint16_t status, std::string error = {}, Pairs headers = {});

    uint16_t getStatus() const { return status; }
    // Stores the code and, for known codes, its text ("Not found", "Timeout", ...).
    void setStatus(uint16_t code);
    const std::string& getStatusText() const { return statusText; }
    // A non-empty error on a 2xx/3xx answer turns its status into 999.
    void setError(const std::string& text);
    // The transport error when set, else the status text.
    std::string getErrorText() const;
    // The error text with the status as code in the domain "HttpResponse"; no error
    // when there is no text.
    Error getError() const;
    // Status outside 200..399.
    bool hasError() const { return status < 200 || status > 399; }
    // The server could not be reached: 408, 475, 477 or 503.
    bool isTransient() const { return status == 408 || status == 475 || status == 477 || status == 503; }
    bool isServerError() const { return isTransient() || (status >= 500 && status <= 599); }

    void addHeader(const std::string& name, const std::string& value) { headers.emplace_back(name, value); }
    const std::string& getHeader(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
    const Pairs& getHeaders() const { return headers; }

    const Data& getBody() const { return body; }
    void setBody(Data value) { body = std::move(value); }
    std::string getBodyText() const { return body.toString(); }
    void appendBody(const Data& bytes);
    const std::string& getUrl() const { return url; }
    void setUrl(std::string value) { url = std::move(value); }

    // Seconds from the start of the request to its first body byte, and from there to
    // the end; bytes and average speed (bytes per second) of the download.
    double getFirstByteTime() const { return firstByteTime; }
    void setFirstByteTime(double seconds) { firstByteTime = seconds; }
    double getTransferTime() const { return transferTime; }
    void setTransferTime(double seconds) { transferTime = seconds; }
    double totalTime() const { return firstByteTime + transferTime; }
    double getDownloadedBytes() const { return downloadedBytes; }
    void setDownloadedBytes(double bytes) { downloadedBytes = bytes; }
    double getDownloadSpeed() const { return downloadSpeed; }
    void setDownloadSpeed(double bytesPerSecond) { downloadSpeed = bytesPerSecond; }

    // Folds one chunk of a transfer into this accumulated response: its body is appended,
    // its status taken (with its error text when it is a failure), headers this response
    // lacks (ignoring case) appended, and its times, sizes and URL copied when set.
    void merge(const HttpResponse& chunk);

    // A text for logs: status, error and body length.
    std::string dump() const;

private:
    uint16_t status = 200;
    std::string empty;
    std::string error;
    std::string statusText;
    std::string url;
    Pairs headers;
    Data body;
    double firstByteTime = 0;
    double transferTime = 0;
    double downloadedBytes = 0;
    double downloadSpeed = 0;
};

} // namespace ostrel
