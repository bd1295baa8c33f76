#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace ostrel {

// A process-wide value provider that another layer installs (the login session, the
// application's start-up) and the framework only calls. Installing and reading may
// happen on different threads: the function is swapped under a lock and called outside
// it. Calling a hook that was never installed is a programming error: operator()
// throws a std::logic_error that names the hook; tryGet() answers "not available".
template <typename T> class Hook {
public:
    using Provider = std::function<T()>;

    explicit Hook(const char* name_)
        : name(name_)
    {
    }
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;

    // An empty function uninstalls the hook.
    void install(Provider provider)
    {
        auto next = provider ? std::make_shared<const Provider>(std::move(provider)) : nullptr;
        std::lock_guard lock(mutex);
        current = std::move(next);
    }
    void uninstall() { install({}); }
    bool isInstalled() const { return snapshot() != nullptr; }
    const char* getName() const { return name; }

    T operator()() const
    {
        auto provider = snapshot();
        if (!provider)
            throw std::logic_error(std::string("hook not installed: ostrel::hooks::") + name);
        return (*provider)();
    }
    std::optional<T> tryGet() const
    {
        auto provider = snapshot();
        if (!provider)
            return std::nullopt;
        return (*provider)();
    }

private:
    std::shared_ptr<const Provider> snapshot() const
    {
        std::lock_guard lock(mutex);
        return current;
    }

    const char* name;
    mutable std::mutex mutex;
    std::shared_ptr<const Provider> current;
};

// The same for a process-wide callable that takes arguments (a question the framework
// asks the game, an action the game performs). Calling it before it is installed throws
// the same std::logic_error naming the hook; tryCall() answers whether it ran.
template <typename Signature> class CallHook;
template <typename R, typename... Args> class CallHook<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    explicit CallHook(const char* name_)
        : name(name_)
    {
    }
    CallHook(const CallHook&) = delete;
    CallHook& operator=(const CallHook&) = delete;

    void install(Function function)
    {
        auto next = function ? std::make_shared<const Function>(std::move(function)) : nullptr;
        std::lock_guard lock(mutex);
        current = std::move(next);
    }
    void uninstall() { install({}); }
    bool isInstalled() const { return snapshot() != nullptr; }
    const char* getName() const { return name; }

    R operator()(Args... args) const
    {
        auto function = snapshot();
        if (!function)
            throw std::logic_error(std::string("hook not installed: ostrel::hooks::") + name);
        return (*function)(std::forward<Args>(args)...);
    }
    // Runs the hook when installed; false when it is not (the call is then skipped).
    bool tryCall(Args... args) const requires std::is_void_v<R>
    {
        auto function = snapshot();
        if (!function)
            return false;
        (*function)(std::forward<Args>(args)...);
        return true;
    }

private:
    std::shared_ptr<const Function> snapshot() const
    {
        std::lock_guard lock(mutex);
        return current;
    }

    const char* name;
    mutable std::mutex mutex;
    std::shared_ptr<const Function> current;
};

class IPurchaseProduct;

// The legal-agreement prompt's options, as the login answer gives them.
struct UserAgreement {
    enum class IsSkippable : int32_t { No = 0, Yes = 1 };
};

namespace hooks {

// The logged-in user's identifier; empty while nobody is logged in.
extern Hook<std::string> userId;
// The backend session's identifier; empty while there is no session.
extern Hook<std::string> sessionId;
// The backend's base address ("https://host"), without a trailing "/".
extern Hook<std::string> baseUrl;
// The clock of event tracking: seconds since 1970 (the game answers server time).
extern Hook<int64_t> now;
// The application's clock for on-screen times (the cross-promotion popup's time shown).
// Readers take an unset clock as 0.
extern Hook<int64_t> clockHook;
// The player's level (crash keys, ads tracking).
extern Hook<int32_t> playerLevel;
// The player's name as others see it (alliance member records).
extern Hook<std::string> playerName;
// The store products the game offers.
extern Hook<std::vector<std::shared_ptr<IPurchaseProduct>>> purchaseProducts;
// How many videos the game lets the player watch now for (context, provider value);
// greater than 0 means allowed.
extern CallHook<int32_t(const std::string&, const std::string&)> canLoadVideo;
// Run after every button of the login-error alert (the game acts on its root controller).
extern CallHook<void()> alertAction;
// Shows the legal-agreement prompt (whether it may be skipped, the default age).
extern CallHook<void(UserAgreement::IsSkippable, int32_t)> userAgreement;
// Plays a sound effect by name (a button's click sound). The application installs it at
// start-up; nothing is played while it is not installed.
extern CallHook<void(const std::string&)> playSoundHook;

} // namespace hooks

} // namespace ostrel
