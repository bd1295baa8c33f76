#include "ostrel/login/LoginService.h"

#include "ostrel/dispatch/IDispatcher.h"
#include "ostrel/localization/CorvaneLocalization.h"
#include "ostrel/login/LoginWire.h"
#include "ostrel/login/UserIdentity.h"
#include "ostrel/login/UserManager.h"
#include "ostrel/login/UserService.h"
#include "ostrel/net/HttpRequest.h"
#include "ostrel/net/HttpResponse.h"
#include "ostrel/net/IHttpClient.h"
#include "ostrel/net/ValidateHttpClient.h"
#include "ostrel/platform/IAppInfo.h"
#include "ostrel/platform/IDeviceInfo.h"
#include "ostrel/platform/INetworkInfo.h"
#include "ostrel/realtime/IRealtimeLoginData.h"
#include "ostrel/service/Hooks.h"
#include "ostrel/signal/GlobalSignals.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/JsonAttrParser.h"
#include "ostrel/util/Log.h"

#include <fmt/format.h>

#include <charconv>
#include <limits>
#include <optional>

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

namespace wire = login_wire;
constexpr const char* kDomain = "LoginService";

std::string key(std::string_view name)
{
    return std::string(name);
}

bool isInteger(const Attr& attr)
{
    if (attr.getType() != AttrType::Value)
        return false;
    const int32_t kind = attr.asValue().getValueType();
    return kind == AttrValueType::Int || kind == AttrValueType::Long;
}

bool isNonEmptyString(const Attr& attr)
{
    return attr.getType() == AttrType::Value && attr.asValue().getValueType() == AttrValueType::String
        && !attr.asValue().toString().empty();
}

std::optional<bool> readBool(const AttrDictionary& answer, std::string_view name)
{
    const Attr& attr = answer.get(key(name));
    if (attr.getType() != AttrType::Value)
        return std::nullopt;
    const int32_t kind = attr.asValue().getValueType();
    if (kind == AttrValueType::Bool)
        return attr.asValue().toBool();
    if (kind >= AttrValueType::Int && kind <= AttrValueType::Decimal)
        return attr.asValue().toDouble() != 0.0;
    return std::nullopt;
}

// Whether the answer carries an error: a non-empty dictionary, list or text, or any
// other value.
bool hasErrorEntry(const AttrDictionary& answer)
{
    const Attr& error = answer.get(key(wire::kError));
    switch (error.getType()) {
    case AttrType::Dictionary:
        return !error.asDictionary().empty();
    case AttrType::List:
        return error.asList().size() != 0;
    case AttrType::Value:
        return error.asValue().getValueType() != AttrValueType::None
            && !(error.asValue().getValueType() == AttrValueType::String
                && error.asValue().toString().empty());
    default:
        return false;
    }
}

// The validator's error text without the domain it appends.
std::string validationMessage(const HttpResponse& checked)
{
    std::string text = checked.getErrorText();
    const std::string suffix = " (ValidateHttpClient)";
    if (text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0)
        text.erase(text.size() - suffix.size());
    return text.empty() ? std::string("Validation error") : text;
}

class LoginServiceRealtimeData : public IRealtimeLoginData {
public:
    explicit LoginServiceRealtimeData(std::weak_ptr<LoginService> service_)
        : service(std::move(service_))
    {
    }
    std::string userId() const override
    {
        auto locked = service.lock();
        return locked ? locked->currentUserId() : std::string();
    }
    std::string securityToken() const override
    {
        auto locked = service.lock();
        if (!locked || !locked->getUserManager())
            return {};
        return locked->getUserManager()->securityToken();
    }

private:
    std::weak_ptr<LoginService> service;
};

} // namespace

Error refineLoginError(const Error& error, const AttrDictionary& answer)
{
    const Attr& code = answer.get(key(wire::kHttpCode));
    if (!isInteger(code))
        return error;
    const int64_t value = code.asValue().toLong();
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return error;
    return Error(error.getMessage(), static_cast<int32_t>(value), error.getDomain());
}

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
    std::string base = baseUrl.empty() ? hooks::baseUrl.tryGet().value_or(std::string()) : baseUrl;
    if (!acceptsBaseUrl(base, kReleaseBuild))
        base.clear();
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

    // Running, so that a caller's cancel marks it cancelled and its answer changes nothing.
    petition.markRunning();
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
    handleAnswer(response, std::move(petition), callback);
}

bool LoginService::acceptsBaseUrl(const std::string& url, bool releaseBuild)
{
    if (url.rfind("https://", 0) == 0)
        return true;
    return !releaseBuild && url.rfind("http://", 0) == 0;
}

bool LoginService::setBaseUrl(std::string value)
{
    if (!acceptsBaseUrl(value, kReleaseBuild)) {
        OSTREL_LOG_ERROR("LoginService: refusing a base address that is not https");
        baseUrl.clear();
        return false;
    }
    baseUrl = std::move(value);
    return true;
}

void LoginService::setAnswerKey(std::string answerKey)
{
    auto validator = std::make_shared<ValidateHttpClient>(nullptr, std::move(answerKey));
    validator->setValidateResponses(true);
    answerValidator = std::move(validator);
}

void LoginService::installIdHooks()
{
    std::weak_ptr<LoginService> weak = weak_from_this();
    hooks::userId.install([weak] {
        auto self = weak.lock();
        return self ? self->currentUserId() : std::string();
    });
    hooks::sessionId.install([weak] {
        auto self = weak.lock();
        return self ? self->currentSessionId() : std::string();
    });
}

std::shared_ptr<const LoginService::LoggedInUser> LoginService::loggedInUser() const
{
    std::lock_guard lock(snapshotMutex);
    return snapshot;
}

std::string LoginService::currentUserId() const
{
    auto user = loggedInUser();
    return user ? user->userId : std::string();
}

std::string LoginService::currentSessionId() const
{
    auto user = loggedInUser();
    return user ? user->sessionId : std::string();
}

bool LoginService::isFacebookEnabled() const
{
    auto user = loggedInUser();
    return user && user->facebookEnabled;
}

std::shared_ptr<IRealtimeLoginData> LoginService::realtimeLoginData()
{
    return std::make_shared<LoginServiceRealtimeData>(weak_from_this());
}

void LoginService::fail(
    Petition& petition, const Callback& callback, const Error& error, const AttrDictionary& data)
{
    petition.setError(error);
    finish(petition, callback, error.getCode(), data);
}

void LoginService::handleAnswer(const HttpResponse& response, Petition petition, const Callback& callback)
{
    const int32_t status = response.getStatus();
    if (status >= 200 && status < 400) {
        // The credentials of this answer replace the stored ones: only a signed answer
        // may do that, whatever the client stack checks for other requests.
        HttpResponse checked = response;
        if (!answerValidator) {
            fail(petition, callback, Error("Validation error: no key", kResultValidation, kDomain), {});
            return;
        }
        if (!answerValidator->validateResponse(checked, response.getBody())) {
            fail(petition, callback, Error(validationMessage(checked), kResultValidation, kDomain), {});
            return;
        }
    }

    AttrDictionary answer;
    JsonAttrParser parser;
    const bool parsed = !response.getBody().isEmpty() && parser.parse(response.getBody(), answer);
    if (status < 200 || status >= 400 || (parsed && hasErrorEntry(answer))) {
        handleErrorAnswer(response, answer, parsed, std::move(petition), callback);
        return;
    }
    if (!parsed) {
        fail(petition, callback,
            Error(std::string(wire::loginErrorMessage(kResultCouldNotLoadUser)), kResultCouldNotLoadUser,
                kDomain),
            {});
        return;
    }
    handleSuccess(answer, std::move(petition), callback);
}

void LoginService::handleErrorAnswer(const HttpResponse& response, const AttrDictionary& answer, bool parsed,
    Petition petition, const Callback& callback)
{
    const int32_t status = response.getStatus();
    const bool success = status >= 200 && status < 400;
    const Attr& entry = answer.get(key(wire::kError));
    const Attr& code = entry.asDictionary().get(key(wire::kErrorCode));
    const bool readable = parsed && isInteger(code)
        && code.asValue().toLong() >= std::numeric_limits<int32_t>::min()
        && code.asValue().toLong() <= std::numeric_limits<int32_t>::max();

    Error error;
    if (readable) {
        const auto wireCode = static_cast<int32_t>(code.asValue().toLong());
        if (wireCode == static_cast<int32_t>(wire::LoginError::InvalidSecurityToken)) {
            // The token was refused: spend one token retry and ask again; the request
            // side ends the login once the budget is spent.
            onLoginFailed(FailureKind::Token, wireCode);
            login(std::move(petition), callback);
            return;
        }
        std::string message(wire::loginErrorMessage(wireCode));
        if (message.empty()) {
            const Attr& text = entry.asDictionary().get(key(wire::kErrorMessage));
            message = isNonEmptyString(text) ? text.asValue().toString() : response.getErrorText();
            if (message.empty())
                message = "HTTP status " + std::to_string(status);
        }
        error = Error(message, wireCode, kDomain);
    } else if (success) {
        // A successful status with an error we cannot read: the user was not loaded.
        error = Error(
            std::string(wire::loginErrorMessage(kResultCouldNotLoadUser)), kResultCouldNotLoadUser, kDomain);
    } else {
        std::string text = response.getErrorText();
        if (text.empty())
            text = "HTTP status " + std::to_string(status);
        error = Error(text, status, kDomain);
    }
    fail(petition, callback, refineLoginError(error, answer), answer);
}

void LoginService::handleSuccess(const AttrDictionary& answer, Petition petition, const Callback& callback)
{
    const Error couldNotLoad(
        std::string(wire::loginErrorMessage(kResultCouldNotLoadUser)), kResultCouldNotLoadUser, kDomain);
    const Attr& idAttr = answer.get(key(wire::kUserId));
    const Attr& tokenAttr = answer.get(key(wire::kSecurityToken));
    const Attr& sessionAttr = answer.get(key(wire::kSessionId));
    if (!isInteger(idAttr) || idAttr.asValue().toLong() <= 0 || !isNonEmptyString(tokenAttr)
        || !isNonEmptyString(sessionAttr) || !userManager) {
        fail(petition, callback, couldNotLoad, {});
        return;
    }
    const auto userId = static_cast<uint64_t>(idAttr.asValue().toLong());
    const std::string session = sessionAttr.asValue().toString();
    if (!userManager->storeCredentials(userId, tokenAttr.asValue().toString())) {
        OSTREL_LOG_ERROR("LoginService: the credentials of the login answer could not be stored");
        fail(petition, callback, couldNotLoad, {});
        return;
    }
    userManager->setSessionId(session);

    auto user = std::make_shared<LoggedInUser>();
    user->userId = std::to_string(userId);
    user->sessionId = session;
    const std::optional<bool> facebook = readBool(answer, wire::kEnableFacebook);
    user->facebookEnabled = facebook ? *facebook : !readBool(answer, wire::kIsAnonymous).value_or(false);
    {
        std::lock_guard lock(snapshotMutex);
        snapshot = user;
    }
    applyUserFlags(answer);
    // The ban record and the legal-agreement reminder belong to the main thread; the
    // task runs before the caller hears of the login.
    if (mainDispatcher) {
        auto copy = std::make_shared<AttrDictionary>(answer);
        std::weak_ptr<LoginService> weak = weak_from_this();
        mainDispatcher->dispatch([weak, copy] {
            if (auto self = weak.lock())
                self->applyLoginAnswer(*copy);
        });
    } else {
        applyLoginAnswer(answer);
    }
    finish(petition, callback, 0, answer);
}

void LoginService::applyUserFlags(const AttrDictionary& answer)
{
    if (userService)
        userService->applyLoginData(answer);
    if (!userManager)
        return;
    UserIdentity& identity = userManager->identity();
    identity.setFacebookEnabled(isFacebookEnabled());
    identity.setTapresearchExcluded(readBool(answer, wire::kExcludeTapresearch).value_or(false));
    const Attr& token = answer.get(key(wire::kPrivilegedToken));
    const Attr& id = answer.get(key(wire::kPrivilegedUserId));
    if (token.getType() == AttrType::Value || id.getType() == AttrType::Value) {
        const std::string idText = id.getType() == AttrType::Value ? id.asValue().toString() : std::string();
        uint64_t privilegedId = 0;
        const auto [end, failure]
            = std::from_chars(idText.data(), idText.data() + idText.size(), privilegedId);
        if (!isNonEmptyString(token) || idText.empty() || failure != std::errc()
            || end != idText.data() + idText.size()) {
            static std::once_flag logged;
            std::call_once(logged,
                [] { OSTREL_LOG_WARNING("LoginService: ignoring a privileged user with an unreadable id"); });
        } else {
            identity.setPrivilegedUser(token.asValue().toString(), privilegedId);
        }
    }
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
