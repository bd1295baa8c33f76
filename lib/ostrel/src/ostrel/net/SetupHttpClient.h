#pragma once

#include "ostrel/net/IHttpClient.h"

#include <functional>
#include <memory>

namespace ostrel {

// Lets its owner adjust every request before it leaves (the request hook, on the
// calling thread) and every answer before the caller sees it (the response hook, on the
// wrapped client's thread). Keeps no state between requests. The framework installs its
// request set-up here (RequestSetup.h); the response and progress hooks stay empty.
class SetupHttpClient : public IHttpClient {
public:
    using RequestHook = std::function<void(HttpRequest&)>;
    using ResponseHook = std::function<void(HttpResponse&)>;
    using ProgressHook = std::function<void(HttpResponseProgress&)>;

    SetupHttpClient(std::shared_ptr<IHttpClient> client, RequestHook requestHook,
        ResponseHook responseHook = {}, ProgressHook progressHook = {});
    ~SetupHttpClient() override;

    // The caller's callback is skipped once the petition is cancelled; the response hook
    // still sees the answer. Returns the wrapped client's petition.
    Petition request(const HttpRequest& request, Callback callback) override;
    // The same with the progress hook on each notice before the caller's function.
    Petition request(const HttpRequest& request, ProgressCallback callback) override;
    void requestSync(const HttpRequest& request, HttpResponse& out) override;
    bool cancelAll() override;

protected:
    void onShutdown() override;
    virtual void setupRequest(HttpRequest& request);
    virtual void processResponse(HttpResponse& response);
    virtual void processProgress(HttpResponseProgress& notice);

private:
    std::shared_ptr<IHttpClient> client;
    RequestHook requestHook;
    ResponseHook responseHook;
    ProgressHook progressHook;
};

} // namespace ostrel
