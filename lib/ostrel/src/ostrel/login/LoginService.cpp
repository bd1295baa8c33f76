#include "ostrel/login/LoginService.h"

#include "ostrel/dispatch/IDispatcher.h"
#include "ostrel/localization/CorvaneLocalization.h"
#include "ostrel/login/UserManager.h"
#include "ostrel/net/HttpRequest.h"
#include "ostrel/net/HttpResponse.h"
#include "ostrel/net/IHttpClient.h"
#include "ostrel/platform/IAppInfo.h"
#include "ostrel/platform/IDeviceInfo.h"
#include "ostrel/platform/INetworkInfo.h"
#include "ostrel/service/Hooks.h"
#include "ostrel/signal/GlobalSignals.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/JsonAttrParser.h"

#include <fmt/format.h>

namespace ostrel {

namespace {

constexpr LoginService::RequestNames kRequestNames
    = { "user/{userId}/{deviceId}/", "login", "link", "link/confirm", "link/mapping", "recovery", "platform",
          "platform_store", "security_token", "client_version", "UNUSED_client_version", "client_language",
          "os", "device_model", "device_aid", "device_aid_enabled", "device_vendor_id", "os_language",
          "device_rooted", "network_connection", "adtracking_status" };

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

LoginService::LoginService()
    : requestNames(kRequestNames)
{
}

LoginService::~LoginService()
{
    shutdown();
}

void LoginService::onShutdown()
{
    hudInputConnection.disconnect();
    std::lock_guard lock(requestMutex);
    inFlight.cancel();
    inFlight = Petition::none();
    ++attempt;
}

void LoginService::setUserManager(std::shared_ptr<UserManager> value)
{
    userManager = std::move(value);
}

std::string LoginService::buildUrl(const std::string& path) const
{
    const std::string base = baseUrl.empty() ? hooks::baseUrl.tryGet().value_or(std::string()) : baseUrl;
    std::string url = base + "/" + requestNames[PathPrefix] + path;
    replaceAll(url, "{userId}", std::to_string(userManager ? userManager->userId() : 0));
    replaceAll(url, "{deviceId}", deviceInfo ? deviceInfo->getDeviceUid() : std::string());
    return url;
}

void LoginService::setupRequest(HttpRequest& request) const
{
    request.addHeader("Accept", "application/json");
    const uint64_t userId = userManager ? userManager->userId() : 0;
    if (userId != 0)
        request.addParam("user_id", std::to_string(userId));
    request.addParam(requestNames[SecurityToken], userManager ? userManager->securityToken() : std::string());
    const std::string session = userManager ? userManager->sessionId() : std::string();
    if (!session.empty() && !request.hasParam("session_id"))
        request.addParam("session_id", session);
    if (marketingIds) {
        for (const auto& [key, value] : marketingIds()) {
            const std::string name = fmt::format("{}[{}]", "marketing_ids", key);
            if (!request.hasParam(name))
                request.addParam(name, value);
        }
    }
    if (deviceInfo) {
        IDeviceInfo& device = *deviceInfo;
        IAppInfo& app = device.getAppInfo();
        request.addParam("device_uid", device.getDeviceUid());
        request.addParam(requestNames[DeviceModel], device.getDeviceModel());
        request.addParam(requestNames[ClientVersion], app.getVersion());
        request.addParam(requestNames[UnusedClientVersion], app.getShortVersion());
        request.addParam(requestNames[Platform], device.getPlatform());
        request.addParam(requestNames[PlatformStore], device.getPlatformStore());
        request.addParam(requestNames[Os], device.getOSVersion());
        request.addParam(requestNames[DeviceAid], device.getAdvertisingId());
        request.addParam(requestNames[DeviceAidEnabled], device.isAdvertisingIdEnabled() ? "1" : "0");
        request.addParam(requestNames[DeviceVendorId], device.getVendorId());
        request.addParam(requestNames[DeviceRooted], device.isRooted() ? "1" : "0");
        request.addParam(
            requestNames[NetworkConnection], std::to_string(device.getNetworkInfo().getReachability()));
        request.addParam(requestNames[OsLanguage], app.getLanguage());
    }
    if (!request.hasParam(requestNames[ClientLanguage]))
        request.addParam(requestNames[ClientLanguage], CorvaneLocalization::getLanguage());
}

float LoginService::currentTimeout() const
{
    std::lock_guard lock(requestMutex);
    return 60.0f + 10.0f * static_cast<float>(kInitialConnectionRetries - connectionRetriesLeft);
}

Petition LoginService::login(Petition petition, Callback callback)
{
    enum { Send, TokenSpent, ConnectionSpent } decision = Send;
    uint64_t thisAttempt = 0;
    int32_t connectionCode = -1;
    float timeout = 0;
    bool change = false;
    uint16_t changeCode = 0;
    {
        std::lock_guard lock(requestMutex);
        // A login in flight is superseded: its answer, should it still come, is dropped.
        inFlight.cancel();
        inFlight = Petition::none();
        thisAttempt = ++attempt;
        if (tokenRetriesLeft < 0) {
            tokenRetriesLeft = 0;
            decision = TokenSpent;
        } else if (connectionRetriesLeft < 0) {
            connectionRetriesLeft = 0;
            connectionCode = lastErrorCode;
            decision = ConnectionSpent;
        }
        timeout = 60.0f + 10.0f * static_cast<float>(kInitialConnectionRetries - connectionRetriesLeft);
        change = linkChange;
        changeCode = linkChangeCode;
    }
    if (decision == TokenSpent) {
        petition.setError(Error("Invalid security token.", kResultTokenInvalid, "LoginService"));
        finish(petition, callback, kResultTokenInvalid, AttrDictionary());
        return petition;
    }
    if (decision == ConnectionSpent) {
        petition.setError(Error("There was an error with the connection.", connectionCode, "LoginService"));
        finish(petition, callback, kResultConnection, AttrDictionary());
        return petition;
    }
    if (!httpClient) {
        petition.setError(Error("The login service has no HTTP client.", kResultConnection, "LoginService"));
        finish(petition, callback, kResultConnection, AttrDictionary());
        return petition;
    }

    HttpRequest request(buildUrl(requestNames[Login]), HttpRequest::POST);
    setupRequest(request);
    request.setTimeout(timeout);
    const std::string privileged = userManager ? userManager->privilegedSessionToken() : std::string();
    if (!privileged.empty())
        request.addParam("privileged_session_token", privileged);
    request.addParam("user_id", std::to_string(userManager ? userManager->userId() : 0));
    request.addParam("link_change", change ? "1" : "0");
    request.addParam("link_change_code", std::to_string(changeCode));
    if (requestHook)
        requestHook(request);

    // The service is owned by a shared handle; an answer that arrives after it is gone
    // is dropped.
    std::weak_ptr<LoginService> weak = weak_from_this();
    Petition sent = httpClient->request(
        request, [weak, thisAttempt, petition, callback](const HttpResponse& response, Petition&) {
            if (auto self = weak.lock())
                self->onLoginAnswer(response, thisAttempt, petition, callback);
        });
    std::lock_guard lock(requestMutex);
    if (attempt == thisAttempt)
        inFlight = sent;
    return petition;
}

void LoginService::onLoginAnswer(
    const HttpResponse& response, uint64_t answerAttempt, Petition petition, const Callback& callback)
{
    {
        std::lock_guard lock(requestMutex);
        if (answerAttempt != attempt)
            return; // superseded by a later login or cancelled by shutdown
        inFlight = Petition::none();
    }
    if (petition.isCancelled())
        return;
    const int32_t status = response.getStatus();
    if (isTransportFailure(status)) {
        onLoginFailed(FailureKind::Transport, status);
        login(std::move(petition), callback);
        return;
    }
    // Every other answer is the answer handling's. Until it reads the body, a 2xx/3xx
    // answer finishes the login with its JSON dictionary and any other with its error.
    AttrDictionary data;
    if (response.hasError()) {
        const Error error = response.getError();
        petition.setError(error);
        finish(petition, callback, status, data);
        return;
    }
    JsonAttrParser parser;
    AttrDictionary parsed;
    if (parser.parse(response.getBody(), parsed))
        data = parsed;
    finish(petition, callback, 0, data);
}

// Provisional: which failure lowers which counter. Token errors spend the token
// budget; transport failures spend the connection budget and keep their code for the
// final error.
void LoginService::onLoginFailed(FailureKind kind, int32_t code)
{
    std::lock_guard lock(requestMutex);
    if (kind == FailureKind::Token) {
        --tokenRetriesLeft;
    } else {
        --connectionRetriesLeft;
        lastErrorCode = code;
    }
}

void LoginService::finish(
    Petition& petition, const Callback& callback, int32_t result, const AttrDictionary& data)
{
    if (!petition.hasError()) {
        std::lock_guard lock(requestMutex);
        tokenRetriesLeft = kInitialTokenRetries;
        connectionRetriesLeft = kInitialConnectionRetries;
        lastErrorCode = -1;
        linkChange = false;
        linkChangeCode = 0;
    }
    if (!callback) {
        petition.finish();
        return;
    }
    auto deliver = [petition, callback, result, data]() mutable {
        if (petition.isCancelled())
            return;
        callback(petition, result, data);
        petition.finish();
    };
    if (mainDispatcher)
        mainDispatcher->dispatch(std::move(deliver));
    else
        deliver();
}

void LoginService::setLinkChange(bool change, uint16_t code)
{
    std::lock_guard lock(requestMutex);
    linkChange = change;
    linkChangeCode = code;
}

bool LoginService::getLinkChange() const
{
    std::lock_guard lock(requestMutex);
    return linkChange;
}

uint16_t LoginService::getLinkChangeCode() const
{
    std::lock_guard lock(requestMutex);
    return linkChangeCode;
}

int32_t LoginService::getTokenRetriesLeft() const
{
    std::lock_guard lock(requestMutex);
    return tokenRetriesLeft;
}

int32_t LoginService::getConnectionRetriesLeft() const
{
    std::lock_guard lock(requestMutex);
    return connectionRetriesLeft;
}

int32_t LoginService::getLastErrorCode() const
{
    std::lock_guard lock(requestMutex);
    return lastErrorCode;
}

bool LoginService::isTransportFailure(int32_t status)
{
    return status == 0 || status == 408 || status == 475 || status == 476 || status >= 600;
}

void LoginService::applyLoginAnswer(const AttrDictionary& answer)
{
    banInfo = BanInfo::fromLoginAnswer(answer);
    applyLegalAgreement(answer);
}

void LoginService::applyLegalAgreement(const AttrDictionary& answer)
{
    const AttrDictionary& agreement = answer.getDictionary("legal_agreement");
    const AttrValue& display = agreement.getValue("display");
    if (display.getValueType() != AttrValueType::Bool || !display.toBool())
        return;
    const AttrValue& skippable = agreement.getValue("skippable");
    legalAgreementSkippable = skippable.getValueType() == AttrValueType::Bool && skippable.toBool();
    const AttrValue& age = agreement.getValue("default_age");
    const int32_t kind = age.getValueType();
    legalAgreementDefaultAge = kind >= AttrValueType::Int && kind <= AttrValueType::Decimal ? age.toInt() : 0;
    legalAgreementPending = true;
    hudInputConnection = hudInputSignal.connect([this] { remindLegalAgreement(); }, 0);
}

void LoginService::remindLegalAgreement() const
{
    if (legalAgreementHandled.load())
        return;
    hooks::userAgreement.tryCall(
        legalAgreementSkippable ? UserAgreement::IsSkippable::Yes : UserAgreement::IsSkippable::No,
        legalAgreementDefaultAge);
}

} // namespace ostrel
