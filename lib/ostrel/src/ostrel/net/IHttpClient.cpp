#include "ostrel/net/IHttpClient.h"

namespace ostrel {

Petition IHttpClient::request(const HttpRequest& request, ProgressCallback callback)
{
    return this->request(
        request, [callback = std::move(callback)](const HttpResponse& response, Petition& petition) {
            if (!callback.function || petition.isCancelled())
                return;
            HttpResponseProgress notice;
            static_cast<HttpResponse&>(notice) = response;
            notice.finished = true;
            notice.offset = 0; // the one notice holds the whole body
            notice.readContentLength();
            callback.function(notice, petition);
        });
}

} // namespace ostrel
