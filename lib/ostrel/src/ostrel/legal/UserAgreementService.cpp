#include "ostrel/legal/UserAgreementService.h"

#include "ostrel/dispatch/IDispatcher.h"
#include "ostrel/login/UserManager.h"
#include "ostrel/net/IHttpClient.h"
#include "ostrel/platform/IDeviceInfo.h"
#include "ostrel/service/Services.h"
#include "ostrel/util/JsonAttrParser.h"

namespace ostrel {

UserAgreementService::~UserAgreementService()
{
    shutdown();
}

Petition UserAgreementService::requestAgreement(int32_t age, bool ageGiven, Callback callback)
{
    if (isShutdown() || !httpClient)
        return makeShutdownPetition();
    HttpRequest request(Services::buildUrl("/legal/agreement"), HttpRequest::POST);
    if (ageGiven)
        request.addParam("age", std::to_string(age));
    request.addParam("user_id", std::to_string(userManager ? userManager->userId() : 0));
    request.addParam("country", deviceInfo ? deviceInfo->getAppInfo().getCountry() : std::string());

    Petition own = registry.create();
    own.markRunning();
    std::weak_ptr<UserAgreementService> weak = weak_from_this();
    own.setChild(httpClient->request(
        request, [weak, own, callback = std::move(callback)](const HttpResponse& answer, Petition&) {
            auto self = weak.lock();
            if (!self || !own.isPending())
                return;
            const std::string body = answer.hasError() ? std::string() : answer.getBodyText();
            if (self->mainDispatcher) {
                // The task becomes the request's child: cancelling the request drops it.
                Petition parent = own;
                parent.setChild(self->mainDispatcher->dispatch([weak, own, body, callback] {
                    if (auto service = weak.lock())
                        service->finishAnswer(body, own, callback);
                }));
            } else {
                self->finishAnswer(body, own, callback);
            }
        }));
    return own;
}

void UserAgreementService::finishAnswer(const std::string& body, Petition own, const Callback& callback)
{
    if (!own.isPending())
        return;
    AttrDictionary answer;
    JsonAttrParser parser;
    const bool read = !body.empty() && parser.parse(body, answer) && answer.getType() == AttrType::Dictionary;
    if (read) {
        if (userUpdater)
            userUpdater(answer);
        std::lock_guard lock(mutex);
        legalAgreement = answer.getDictionary("legal_agreement");
    }
    if (callback)
        callback(read);
    own.finish();
}

AttrDictionary UserAgreementService::getLegalAgreement() const
{
    std::lock_guard lock(mutex);
    return legalAgreement;
}

void UserAgreementService::onShutdown()
{
    for (auto& service : subServices) {
        if (service)
            service->shutdown();
    }
    registry.cancelAll(false);
}

} // namespace ostrel
