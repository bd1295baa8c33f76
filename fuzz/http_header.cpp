// Received HTTP text: the first line is read as a URL (with its query), every further
// line as a received header line, then the headers are looked up and the
// Content-Length is read as the transfer does.
#include "ostrel/net/CurlHttpClient.h"
#include "ostrel/net/HttpRequest.h"
#include "ostrel/net/HttpResponseProgress.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const size_t firstEnd = text.find('\n');
    const std::string url(text.substr(0, firstEnd));
    ostrel::HttpRequest request(url, ostrel::HttpRequest::GET);
    if (request.isUrlValid()) {
        request.addParam("data", url.substr(0, 64), true);
        ostrel::HttpRequest again(request.getUrl(), ostrel::HttpRequest::GET);
        const bool fits = request.getUrl().size() <= ostrel::HttpRequest::kMaxUrlLength;
        if (fits && (!again.isUrlValid() || again.getParam("data") != url.substr(0, 64)))
            __builtin_trap(); // a rebuilt URL must parse back to the same parameters
    }
    ostrel::HttpRequest::decodeParams(url);

    ostrel::HttpResponseProgress notice(200);
    std::string_view rest
        = firstEnd == std::string_view::npos ? std::string_view() : text.substr(firstEnd + 1);
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
        rest.remove_prefix(line.size());
        std::pair<std::string, std::string> header;
        if (ostrel::CurlHttpClient::parseHeaderLine(line, header)) {
            if (header.first.empty() || header.first.find(':') != std::string::npos)
                __builtin_trap();
            notice.addHeader(header.first, header.second);
        }
    }
    notice.readContentLength();
    if (notice.contentLength < 0)
        __builtin_trap();
    ostrel::HttpResponse accumulated(200);
    accumulated.merge(notice);
    return 0;
}
