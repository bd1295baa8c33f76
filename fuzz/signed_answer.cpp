// Feeds arbitrary answers to the signature check of the signing client: the first byte
// picks the status class and where the signature travels, the bytes up to the first
// newline are the "x-cv-sign" header (absent when there is no newline), the rest is
// the body. Whatever the bytes, the check must not crash; a failed check leaves status
// 471 and no body; a passed body-mode check leaves exactly the bytes after the prefix.
#include "ostrel/net/ValidateHttpClient.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t flags = bytes[0];
    const std::string rest(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    const size_t newline = rest.find('\n');
    const bool hasHeader = newline != std::string::npos;
    const std::string header = hasHeader ? rest.substr(0, newline) : std::string();
    const std::string body = hasHeader ? rest.substr(newline + 1) : rest;
    const bool bodyMode = flags & 1;
    const uint16_t status = (flags & 2) ? 500 : 200;

    ostrel::ValidateHttpClient client(nullptr, "Jefe");
    client.setBodySignatureInBody(bodyMode);
    ostrel::HttpResponse response(status);
    if (hasHeader)
        response.addHeader((flags & 4) ? "X-CV-SIGN" : "x-cv-sign", header);
    response.setBody(ostrel::Data(body));
    const bool valid = client.validateResponse(response, ostrel::Data(body));
    if (status == 500) {
        if (valid || response.getStatus() != 500 || response.getBodyText() != body)
            std::abort();
        return 0;
    }
    if (!valid && (response.getStatus() != 471 || !response.getBody().isEmpty()))
        std::abort();
    if (valid && bodyMode
        && response.getBodyText() != body.substr(ostrel::ValidateHttpClient::kSignatureLength + 1))
        std::abort();
    if (valid && !bodyMode && response.getBodyText() != body)
        std::abort();
    return 0;
}
