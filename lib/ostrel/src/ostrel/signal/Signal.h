#pragma once

#include "ostrel/signal/SignalConnection.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <list>
#include <memory>
#include <utility>
#include <vector>

namespace ostrel {

template <typename... Args> class SignalConnectionItem final : public ISignalConnectionItem {
public:
    SignalConnectionItem(std::function<void(Args...)> callback_, int32_t priority_)
        : callback(std::move(callback_))
        , priority(priority_)
    {
    }
    bool isConnected() const override { return connected; }

    std::function<void(Args...)> callback;
    bool connected = true;
    int32_t priority = 0;
};

// The in-process observer: owners emit, observers connect callbacks and keep the
// returned handle. Callbacks run synchronously on the emitting thread, in list order.
//
// Re-entrancy rules (relied upon by callers):
// - an emission works on a snapshot of the connected items taken when it starts, so a
//   callback connected during an emission is not called by it;
// - an item disconnected during an emission before its turn is skipped;
// - a callback may disconnect itself or destroy the scoped handle that holds it;
// - a callback may emit the same signal again: the nested emission takes its own
//   snapshot, and disconnected items are purged when the outermost emission ends.
// A signal must not be destroyed by one of its own callbacks. No locking: one thread.
template <typename... Args> class BaseSignal : public IBaseSignal {
public:
    using Callback = std::function<void(Args...)>;
    using Item = SignalConnectionItem<Args...>;

    BaseSignal() = default;
    BaseSignal(const BaseSignal&) = delete;
    BaseSignal& operator=(const BaseSignal&) = delete;

    ~BaseSignal() override
    {
        for (auto& item : slots)
            item->connected = false;
    }

    // Appends a callback; duplicates are allowed and each runs once per emission.
    SignalConnection connect(Callback callback)
    {
        auto item = std::make_shared<Item>(std::move(callback), 0);
        slots.push_back(item);
        return SignalConnection(this, std::move(item));
    }

    void emit(Args... args)
    {
        std::vector<std::shared_ptr<Item>> snapshot;
        snapshot.reserve(slots.size());
        for (auto& item : slots) {
            if (item->connected)
                snapshot.push_back(item);
        }
        ++emitDepth;
        for (auto& item : snapshot) {
            if (item->connected && item->callback)
                item->callback(args...);
        }
        if (--emitDepth == 0)
            removeDisconnectedSlots();
    }

    bool disconnect(SignalConnection& connection) override
    {
        const ISignalConnectionItem* target = connection.getItem().get();
        if (!target)
            return false;
        bool cleared = false;
        for (auto& item : slots) {
            if (item.get() == target && item->connected) {
                item->connected = false;
                cleared = true;
                break;
            }
        }
        if (cleared)
            removeDisconnectedSlots();
        return cleared;
    }

    void removeDisconnectedSlots()
    {
        slots.remove_if([](const std::shared_ptr<Item>& item) { return !item->connected; });
    }

    size_t connectionCount() const { return slots.size(); }
    bool isEmitting() const { return emitDepth > 0; }

protected:
    std::list<std::shared_ptr<Item>> slots;
    int32_t emitDepth = 0;
};

// The signal type owners declare as members.
template <typename... Args> class Signal : public BaseSignal<Args...> {
};

// A signal whose callbacks run by non-increasing priority, equal priorities in the
// order they were connected. Used for the process-wide notifications.
template <typename... Args> class PrioritizedSignal : public BaseSignal<Args...> {
public:
    using typename BaseSignal<Args...>::Callback;
    using typename BaseSignal<Args...>::Item;
    using BaseSignal<Args...>::connect;

    SignalConnection connect(Callback callback, int32_t priority)
    {
        auto item = std::make_shared<Item>(std::move(callback), priority);
        // Binary search for the first item with a lower priority.
        auto position = this->slots.begin();
        auto n = static_cast<std::ptrdiff_t>(this->slots.size());
        while (n > 0) {
            const auto half = n / 2;
            auto probe = std::next(position, half);
            if ((*probe)->priority >= priority) {
                position = std::next(probe);
                n = n - half - 1;
            } else {
                n = half;
            }
        }
        this->slots.insert(position, item);
        return SignalConnection(this, std::move(item));
    }
};

// A callable wrapper whose call does nothing when it holds no function.
template <typename... Args> class SafeCallback {
public:
    SafeCallback() = default;
    template <typename F>
    SafeCallback(F&& f) requires(!std::is_same_v<std::decay_t<F>, SafeCallback>)
        : function(std::forward<F>(f))
    {
    }

    void operator()(Args... args) const
    {
        if (function)
            function(std::forward<Args>(args)...);
    }
    explicit operator bool() const { return static_cast<bool>(function); }

private:
    std::function<void(Args...)> function;
};

} // namespace ostrel
