#include "ostrel/social/PlatformFacebookBridge.h"

#include "ostrel/dispatch/IDispatcher.h"
#include "ostrel/util/Error.h"

namespace ostrel {

PlatformFacebookBridge::PlatformFacebookBridge(
    std::shared_ptr<ISocialNetworkClient> client_, std::shared_ptr<IDispatcher> mainDispatcher_)
    : client(std::move(client_))
    , mainDispatcher(std::move(mainDispatcher_))
    , self(std::make_shared<PlatformFacebookBridge*>(this))
{
}

PlatformFacebookBridge::~PlatformFacebookBridge()
{
    shutdown();
}

void PlatformFacebookBridge::failNotConnected(
    FacebookRequest& request, Petition& petition, const GraphCallback& callback)
{
    petition.setError(Error("Facebook is not connected", kNotConnectedCode, "Facebook"));
    if (callback)
        callback(request, petition);
    petition.finish();
}

void PlatformFacebookBridge::requestGraph(
    std::unique_ptr<FacebookRequest> request, Petition petition, GraphCallback callback)
{
    if (!request)
        request = std::make_unique<FacebookRequest>();
    if (!client || isShutdown()) {
        failNotConnected(*request, petition, callback);
        return;
    }
    std::shared_ptr<FacebookRequest> held(std::move(request));
    std::weak_ptr<PlatformFacebookBridge*> alive = self;
    client->requestGraph(*held,
        [alive, held, petition, callback = std::move(callback)](const SocialGraphResult& result) mutable {
            auto bridge = alive.lock();
            if (!bridge || (*bridge)->isShutdown()) {
                // Nobody is left to answer: the caller sees a cancelled request.
                petition.cancel();
                return;
            }
            auto complete = [held, petition, callback, result, alive]() mutable {
                if (auto current = alive.lock(); current && !(*current)->isShutdown())
                    (*current)->onGraphCompleted(*held, petition, callback, result);
                else
                    petition.cancel();
            };
            if ((*bridge)->mainDispatcher)
                (*bridge)->mainDispatcher->dispatch(std::move(complete));
            else
                complete();
        });
}

void PlatformFacebookBridge::onGraphCompleted(FacebookRequest& request, Petition& petition,
    const GraphCallback& callback, const SocialGraphResult& result)
{
    if (petition.isPending()) {
        if (result.carriesError())
            petition.setError(result.error);
        else
            request.result = result.data;
        if (callback)
            callback(request, petition);
    }
    // Also when nobody waits for the answer: a request without a callback must not stay
    // pending for ever.
    petition.finish();
}

void PlatformFacebookBridge::login(LoginCallback callback)
{
    if (!client || isShutdown() || loginCallback) {
        if (callback)
            callback({});
        return;
    }
    loginCallback = callback ? std::move(callback) : [](const std::string&) {};
    state = Opening;
    const uint64_t attempt = ++loginAttempt;
    std::weak_ptr<PlatformFacebookBridge*> alive = self;
    // Completion belongs to this attempt; steps may also come later (a renewed token).
    auto live = [alive](uint64_t wanted) -> PlatformFacebookBridge* {
        auto bridge = alive.lock();
        if (!bridge || (*bridge)->isShutdown() || (wanted != 0 && (*bridge)->loginAttempt != wanted))
            return nullptr;
        return *bridge;
    };
    auto operation = client->login(
        permissions,
        [live, attempt] {
            if (PlatformFacebookBridge* bridge = live(attempt))
                bridge->onOperationCompleted();
        },
        [live](const SocialLoginStep& step) {
            if (PlatformFacebookBridge* bridge = live(0))
                bridge->onLoginStep(step);
        });
    if (!loginCallback || attempt != loginAttempt)
        return; // the login already ended while it was being started
    if (!operation) {
        state = Closed;
        endLogin();
        return;
    }
    pending = std::move(operation);
}

void PlatformFacebookBridge::onLoginStep(const SocialLoginStep& step)
{
    pending.reset();
    if (step.success) {
        accessToken = step.accessToken;
        userId = step.userId;
        state = (state == Open || state == OpenTokenRefreshed) ? OpenTokenRefreshed : Open;
    } else {
        accessToken.clear();
        userId.clear();
        state = Closed;
    }
    // A failed step ends the login too: its caller would otherwise wait for ever.
    endLogin();
}

void PlatformFacebookBridge::onOperationCompleted()
{
    if (!pending)
        return;
    if (pending->getError().isError()) {
        pending.reset();
        state = Closed;
        endLogin();
        return;
    }
    // proceed() may report the next step at once, which drops `pending`.
    std::shared_ptr<ISocialNetworkOperation> operation = pending;
    operation->proceed();
}

void PlatformFacebookBridge::endLogin()
{
    if (!loginCallback)
        return;
    LoginCallback callback = std::move(loginCallback);
    loginCallback = nullptr;
    ++loginAttempt;
    callback({});
}

void PlatformFacebookBridge::logout()
{
    if (client && !isShutdown())
        client->logout();
    pending.reset();
    accessToken.clear();
    userId.clear();
    state = Closed;
    endLogin();
}

void PlatformFacebookBridge::onShutdown()
{
    ++loginAttempt;
    pending.reset();
    loginCallback = nullptr;
    if (client)
        client->shutdown();
}

} // namespace ostrel
