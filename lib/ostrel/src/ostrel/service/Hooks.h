#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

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

namespace hooks {

// The logged-in user's identifier; empty while nobody is logged in.
extern Hook<std::string> userId;
// The backend session's identifier; empty while there is no session.
extern Hook<std::string> sessionId;

} // namespace hooks

} // namespace ostrel
