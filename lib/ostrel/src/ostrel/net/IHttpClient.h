#pragma once

#include "ostrel/dispatch/Petition.h"
#include "ostrel/net/HttpRequest.h"
#include "ostrel/net/HttpResponse.h"
#include "ostrel/net/HttpResponseProgress.h"
#include "ostrel/service/Service.h"

#include <functional>

namespace ostrel {

// The framework's HTTP client interface. Clients are stacked as decorators over one
// transport client. After shutdown, request() answers the "Service shutdown" petition
// without calling back and requestSync() leaves the response untouched.
// Callbacks run on the client's own thread, never on the main thread: they hand work
// that touches the model or the interface on to the main-thread dispatcher.
class IHttpClient : public BaseService<IHttpClient>, public Service {
public:
    using Callback = std::function<void(const HttpResponse&, Petition&)>;
    // The progress form's callback. A type of its own, so that a lambda written for
    // complete responses never binds to the progress form by accident: wrap the function
    // as ProgressCallback { ... }.
    struct ProgressCallback {
        std::function<void(const HttpResponseProgress&, Petition&)> function;
    };

    // Asynchronous: the callback gets the complete response once, on the client's
    // thread, unless the petition was cancelled.
    virtual Petition request(const HttpRequest& request, Callback callback) = 0;
    // Asynchronous with progress: the callback gets every chunk as it arrives and a last
    // notice with `finished` set; nothing more once the petition is cancelled.
    // A client that cannot stream (this default) hands over the complete response as the
    // one finished notice.
    virtual Petition request(const HttpRequest& request, ProgressCallback callback);
    // Blocking, on the calling thread.
    virtual void requestSync(const HttpRequest& request, HttpResponse& out) = 0;
    // Cancels the requests in flight.
    virtual bool cancelAll() = 0;
};

} // namespace ostrel
