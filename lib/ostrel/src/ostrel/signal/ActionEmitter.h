#pragma once

#include <functional>
#include <map>
#include <typeindex>
#include <utility>

namespace ostrel {

// Base of views that report typed actions (one small struct per action) to their
// controller. Holds at most one handler per action type; an action without a handler
// is dropped. Main thread only; no locking.
class ActionEmitter {
public:
    ActionEmitter() = default;
    virtual ~ActionEmitter() = default;

    template <typename Action> void emit(const Action& action)
    {
        auto& handler = handlers[std::type_index(typeid(Action))];
        if (handler)
            handler(&action);
    }

    // Replaces the handler of this action type; other types are untouched.
    template <typename Action> void setHandler(std::function<void(const Action&)> handler)
    {
        auto& slot = handlers[std::type_index(typeid(Action))];
        if (!handler) {
            slot = nullptr;
            return;
        }
        slot = [handler = std::move(handler)](
                   const void* action) { handler(*static_cast<const Action*>(action)); };
    }

    template <typename Action> bool hasHandler() const
    {
        auto it = handlers.find(std::type_index(typeid(Action)));
        return it != handlers.end() && it->second;
    }

protected:
    void clearHandlers() { handlers.clear(); }

private:
    std::map<std::type_index, std::function<void(const void*)>> handlers;
};

} // namespace ostrel
