#pragma once

#include "ostrel/dispatch/Petition.h"
#include "ostrel/net/HttpRequest.h"
#include "ostrel/net/HttpResponse.h"
#include "ostrel/service/Service.h"

#include <functional>

namespace ostrel {

// The framework's HTTP client interface. Clients are stacked as decorators over one
// transport client. After shutdown, request() answers the "Service shutdown" petition
// without calling back and requestSync() leaves the response untouched.
class IHttpClient : public BaseService<IHttpClient>, public Service {
public:
    using Callback = std::function<void(const HttpResponse&, Petition&)>;

    // Asynchronous: the callback gets the complete response once, on the client's
    // thread, unless the petition was cancelled.
    virtual Petition request(const HttpRequest& request, Callback callback) = 0;
    // Blocking, on the calling thread.
    virtual void requestSync(const HttpRequest& request, HttpResponse& out) = 0;
    // Cancels the requests in flight.
    virtual bool cancelAll() = 0;
};

} // namespace ostrel
