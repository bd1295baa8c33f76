#include "ostrel/net/SetupHttpClient.h"

namespace ostrel {

SetupHttpClient::SetupHttpClient(std::shared_ptr<IHttpClient> client_, RequestHook requestHook_,
    ResponseHook responseHook_, ProgressHook progressHook_)
    : client(std::move(client_))
    , requestHook(std::move(requestHook_))
    , responseHook(std::move(responseHook_))
    , progressHook(std::move(progressHook_))
{
}

SetupHttpClient::~SetupHttpClient()
{
    shutdown();
}

Petition SetupHttpClient::request(const HttpRequest& request, Callback callback)
{
    if (isShutdown() || !client)
        return makeShutdownPetition();
    HttpRequest copy = request;
    setupRequest(copy);
    return client->request(
        copy, [this, callback = std::move(callback)](const HttpResponse& response, Petition& petition) {
            HttpResponse processed = response;
            processResponse(processed);
            if (callback && !petition.isCancelled())
                callback(processed, petition);
        });
}

Petition SetupHttpClient::request(const HttpRequest& request, ProgressCallback callback)
{
    if (isShutdown() || !client)
        return makeShutdownPetition();
    HttpRequest copy = request;
    setupRequest(copy);
    return client->request(copy,
        ProgressCallback {
            [this, callback = std::move(callback)](const HttpResponseProgress& notice, Petition& petition) {
                HttpResponseProgress processed = notice;
                processProgress(processed);
                if (callback.function && !petition.isCancelled())
                    callback.function(processed, petition);
            } });
}

void SetupHttpClient::requestSync(const HttpRequest& request, HttpResponse& out)
{
    if (isShutdown() || !client)
        return;
    HttpRequest copy = request;
    setupRequest(copy);
    client->requestSync(copy, out);
    processResponse(out);
}

bool SetupHttpClient::cancelAll()
{
    return client ? client->cancelAll() : false;
}

void SetupHttpClient::setupRequest(HttpRequest& request)
{
    if (requestHook)
        requestHook(request);
}

void SetupHttpClient::processResponse(HttpResponse& response)
{
    if (responseHook)
        responseHook(response);
}

void SetupHttpClient::processProgress(HttpResponseProgress& notice)
{
    if (progressHook)
        progressHook(notice);
}

void SetupHttpClient::onShutdown()
{
    cancelAll();
    if (client)
        client->shutdown();
}

} // namespace ostrel
