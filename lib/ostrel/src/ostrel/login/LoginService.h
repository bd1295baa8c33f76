#pragma once

#include "ostrel/dispatch/Petition.h"
#include "ostrel/login/BanInfo.h"
#include "ostrel/service/Service.h"
#include "ostrel/signal/SignalConnection.h"
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/Error.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace ostrel {

class HttpRequest;
class HttpResponse;
class IDeviceInfo;
class IDispatcher;
class IHttpClient;
class IRealtimeLoginData;
class UserManager;
class UserService;
class ValidateHttpClient;

// The error of a failed login, with its code replaced by the answer's "http_code" when
// the answer has one (message and domain kept).
Error refineLoginError(const Error& error, const AttrDictionary& answer);

// The backend login service. It shapes every login-service request (url, common
// parameters, time-out), sends the login with its retry counters, checks and reads the
// answer (its signature, the credentials, the error table), stores the credentials and
// delivers the result; and it holds what a login answer says about the player beyond
// the session: the logged-in user record (the current ids and flags), the ban record
// that the ban step checks and the legal-agreement reminder.
//
// The request side may be used from any thread (the login is sent again from the HTTP
// thread when a transport failure is retried); its state is guarded by a mutex. The
// logged-in user record is an immutable snapshot, replaced whole, that any thread may
// read. The ban record and the reminder are main-thread only.
class LoginService : public BaseService<LoginService>,
                     public std::enable_shared_from_this<LoginService>,
                     public Service {
public:
    // The login's result, handed to the caller with the petition and the answer data:
    // 0 success, 13 security token refused, 18 connection failed; other codes come from
    // the answer handling.
    using Callback = std::function<void(Petition&, int32_t result, const AttrDictionary& data)>;
    enum class FailureKind { Token, Transport };
    // The names of the login-service requests and parameters, by index: 0 the path
    // prefix, 1 "login", 2 "link", 3 "link/confirm", 4 "link/mapping", then parameters.
    enum RequestName : size_t {
        PathPrefix = 0,
        Login,
        Link,
        LinkConfirm,
        LinkMapping,
        Recovery,
        Platform,
        PlatformStore,
        SecurityToken,
        ClientVersion,
        UnusedClientVersion,
        ClientLanguage,
        Os,
        DeviceModel,
        DeviceAid,
        DeviceAidEnabled,
        DeviceVendorId,
        OsLanguage,
        DeviceRooted,
        NetworkConnection,
        AdTrackingStatus,
        RequestNameCount
    };
    using RequestNames = std::array<const char*, RequestNameCount>;
    using MarketingIds = std::vector<std::pair<std::string, std::string>>;
    static constexpr int32_t kInitialTokenRetries = 5;
    static constexpr int32_t kInitialConnectionRetries = 3;
    static constexpr int32_t kResultTokenInvalid = 13;
    static constexpr int32_t kResultConnection = 18;

    // What the last successful login said about the player. Never changed once made.
    struct LoggedInUser {
        std::string userId; // decimal
        std::string sessionId;
        // "enable_facebook" when present, else not "is_anonymous".
        bool facebookEnabled = false;
    };
    // The answer's credentials failed a rule, or could not be stored.
    static constexpr int32_t kResultCouldNotLoadUser = 2;
    // The answer's signature is missing or wrong.
    static constexpr int32_t kResultValidation = 471;

    LoginService();
    ~LoginService() override;

    // Wiring, before the first request. The device information service and the
    // dispatcher are optional; without a base url the services hook "baseUrl" is asked.
    void setUserManager(std::shared_ptr<UserManager> value);
    const std::shared_ptr<UserManager>& getUserManager() const { return userManager; }
    void setDeviceInfo(std::shared_ptr<IDeviceInfo> value) { deviceInfo = std::move(value); }
    void setHttpClient(std::shared_ptr<IHttpClient> value) { httpClient = std::move(value); }
    const std::shared_ptr<IHttpClient>& getHttpClient() const { return httpClient; }
    void setMainDispatcher(std::shared_ptr<IDispatcher> value) { mainDispatcher = std::move(value); }
    const std::shared_ptr<IDispatcher>& getMainDispatcher() const { return mainDispatcher; }
    // The backend's base address. Release builds refuse anything but "https://" (the
    // login carries the player's credentials): the address is then left empty.
    bool setBaseUrl(std::string value);
    // Whether `url` may be the base address: "https://" always, "http://" only outside
    // release builds.
    static bool acceptsBaseUrl(const std::string& url, bool releaseBuild);
    static constexpr bool kReleaseBuild =
#ifdef NDEBUG
        true;
#else
        false;
#endif
    // The key the backend signs its answers with (the services client's signing key).
    // Without one, no login answer is accepted.
    void setAnswerKey(std::string key);
    void setUserService(std::shared_ptr<UserService> value)
    {
        userService = std::move(value);
    }
    // Installs the current-id providers as ostrel::hooks::userId and sessionId. They
    // hold the service weakly and answer "" once it is gone.
    void installIdHooks();
    void setMarketingIdsProvider(std::function<MarketingIds()> provider)
    {
        marketingIds = std::move(provider);
    }
    // Called on the login request last, after its own parameters (may change anything).
    void setRequestHook(std::function<void(HttpRequest&)> hook)
    {
        requestHook = std::move(hook);
    }
    void setRequestNames(const RequestNames& names)
    {
        requestNames = names;
    }
    const char* requestName(RequestName index) const
    {
        return requestNames[index];
    }

    // Base url + "/" + the path prefix + `path`, with "{userId}" and "{deviceId}" filled.
    std::string buildUrl(const std::string& path) const;
    // The parameters every login-service request carries, in their fixed order.
    void setupRequest(HttpRequest& request) const;
    // Seconds the next request may take: 60, then 10 more for every connection retry used.
    float currentTimeout() const;

    // Sends the login (cancelling one in flight) or, with a retry budget spent, fails
    // `petition` at once. The callback gets exactly one result per call that was not
    // superseded by a later login. Returns `petition`.
    Petition login(Petition petition, Callback callback);
    // The answer handling of every login answer that is not a transport failure: checks
    // the signature of a 2xx-3xx answer, reads the credentials or the error, stores the
    // credentials and finishes (or, for a refused token, logs in again).
    void handleAnswer(const HttpResponse& response, Petition petition, const Callback& callback);
    // Fails the login for the given reason: lowers the matching counter.
    void onLoginFailed(FailureKind kind, int32_t code);
    // Delivers the result: on success the counters and the link change are reset; the
    // callback runs through the main-thread dispatcher when there is one.
    void finish(Petition& petition, const Callback& callback, int32_t result, const AttrDictionary& data);
    // The next login asks the backend to move this device to another account.
    void setLinkChange(bool change, uint16_t code);
    bool getLinkChange() const;
    uint16_t getLinkChangeCode() const;

    int32_t getTokenRetriesLeft() const;
    int32_t getConnectionRetriesLeft() const;
    int32_t getLastErrorCode() const;
    // Transport failures: no HTTP status, 408, 475, 476, and 600 and above.
    static bool isTransportFailure(int32_t status);

    // The logged-in user's ids: empty before the first successful login. Any thread.
    std::string currentUserId() const;
    std::string currentSessionId() const;
    std::shared_ptr<const LoggedInUser> loggedInUser() const;
    bool isFacebookEnabled() const;
    // The realtime channel's join data: the current user id and the security token.
    std::shared_ptr<IRealtimeLoginData> realtimeLoginData();

    // Takes the ban record and the legal-agreement request of a login answer. Missing
    // objects or keys of the wrong kind read as defaults: not banned, no reminder.
    void applyLoginAnswer(const AttrDictionary& answer);

    const BanInfo& getBanInfo() const
    {
        return banInfo;
    }
    void setBanInfo(BanInfo info)
    {
        banInfo = std::move(info);
    }

    // The legal-agreement request of the last answer.
    bool isLegalAgreementPending() const
    {
        return legalAgreementPending;
    }
    bool isLegalAgreementSkippable() const
    {
        return legalAgreementSkippable;
    }
    int32_t getLegalAgreementDefaultAge() const
    {
        return legalAgreementDefaultAge;
    }

    // Process-wide: set once the player has dealt with the agreement; while it is
    // clear the reminder asks again on every HUD input.
    static inline std::atomic<bool> legalAgreementHandled { false };

protected:
    void onShutdown() override;

private:
    void onLoginAnswer(
        const HttpResponse& response, uint64_t answerAttempt, Petition petition, const Callback& callback);
    void handleSuccess(const AttrDictionary& answer, Petition petition, const Callback& callback);
    void handleErrorAnswer(const HttpResponse& response, const AttrDictionary& answer, bool parsed,
        Petition petition, const Callback& callback);
    void fail(Petition& petition, const Callback& callback, const Error& error, const AttrDictionary& data);
    void applyUserFlags(const AttrDictionary& answer);

    RequestNames requestNames;
    std::shared_ptr<UserManager> userManager;
    std::shared_ptr<IDeviceInfo> deviceInfo;
    std::shared_ptr<IHttpClient> httpClient;
    std::shared_ptr<IDispatcher> mainDispatcher;
    std::string baseUrl;
    std::function<MarketingIds()> marketingIds;
    std::function<void(HttpRequest&)> requestHook;
    std::shared_ptr<ValidateHttpClient> answerValidator;
    std::shared_ptr<UserService> userService;

    mutable std::mutex snapshotMutex;
    std::shared_ptr<const LoggedInUser> snapshot; // guarded by snapshotMutex; replaced whole

    mutable std::mutex requestMutex;
    Petition inFlight = Petition::none(); // guarded by requestMutex
    uint64_t attempt = 0; // guarded by requestMutex; answers of older attempts are dropped
    bool linkChange = false; // guarded by requestMutex
    uint16_t linkChangeCode = 0; // guarded by requestMutex
    int32_t tokenRetriesLeft = kInitialTokenRetries; // guarded by requestMutex
    int32_t connectionRetriesLeft = kInitialConnectionRetries; // guarded by requestMutex
    int32_t lastErrorCode = -1; // guarded by requestMutex

    void applyLegalAgreement(const AttrDictionary& answer);
    void remindLegalAgreement() const;

    BanInfo banInfo;
    bool legalAgreementPending = false;
    bool legalAgreementSkippable = false;
    int32_t legalAgreementDefaultAge = 0;
    ScopedSignalConnection hudInputConnection;
};

} // namespace ostrel
