#pragma once

#include "ostrel/net/HttpResponse.h"

#include <cstdint>

namespace ostrel {

// One notice of a transfer in progress: a chunk of the body (its bytes usually refer to
// the transport's buffer and are valid only during the call that hands it over), where
// the chunk sits in the whole body, and the headers received so far. The last notice of a
// transfer has `finished` set and carries the final status, URL, times and sizes.
class HttpResponseProgress : public HttpResponse {
public:
    using HttpResponse::HttpResponse;

    // Position of this chunk's bytes in the whole body.
    int32_t offset = 0;
    // From the "Content-Length" header; 0 when absent (for example a chunked answer).
    int32_t contentLength = 0;
    bool finished = false;

    // When contentLength is 0 and a "Content-Length" header exists, reads its leading
    // decimal digits (0 when there are none, clamped to the 32-bit range) and answers true.
    bool readContentLength();
};

} // namespace ostrel
