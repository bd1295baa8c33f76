#include "app/BVValidateHttpClient.h"

#include "ostrel/util/Log.h"

namespace brimvale {

BVValidateHttpClient::BVValidateHttpClient(std::shared_ptr<ostrel::IHttpClient> client, std::string key,
    ValidationErrorSink validationErrorSink_, EventSink eventSink_)
    : ostrel::ValidateHttpClient(std::move(client), std::move(key))
    , validationErrorSink(std::move(validationErrorSink_))
    , eventSink(std::move(eventSink_))
{
    addSignedParam("data");
}

BVValidateHttpClient::~BVValidateHttpClient()
{
    shutdown();
}

void BVValidateHttpClient::requestSync(const ostrel::HttpRequest& request, ostrel::HttpResponse& out)
{
    if (isShutdown())
        return;
    ostrel::ValidateHttpClient::requestSync(request, out);
    if (isShutdown() || out.getStatus() != 471)
        return;
    if (!restartPending.exchange(true)) {
        OSTREL_LOG_ERROR("Validation error. Showing validation error and restarting.");
        if (validationErrorSink)
            validationErrorSink(kValidationMessage, kValidationTitle);
    }
    if (eventSink) {
        ostrel::AttrDictionary params;
        params.setString("error_command_info", kValidationMessage);
        params.setString("error_description", out.getErrorText());
        params.setInt("error_code", 471);
        params.setString("error_message", "");
        eventSink("message", params);
    }
}

} // namespace brimvale
