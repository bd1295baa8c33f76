#pragma once

#include "ostrel/signal/ActionEmitter.h"
#include "ostrel/signal/ActionFilter.h"

#include <functional>
#include <memory>
#include <utility>

namespace ostrel {

// The controller side of view actions: a controller derives from it and listens to the
// action types of its views. Every delivery first asks the receiver's filter; a listener
// made with `once` closes the filter before its handler runs, so that further actions
// are dropped until the controller opens the filter again.
//
// A view may outlive its controller: deliveries hold the filter weakly, and once the
// receiver is gone a late action reaches nothing. Main thread only.
class ActionReceiver {
public:
    using Filter = ActionFilter<void>;

    ActionReceiver()
        : actionFilter(std::make_shared<Filter>())
    {
    }
    virtual ~ActionReceiver() = default;
    ActionReceiver(const ActionReceiver&) = delete;
    ActionReceiver& operator=(const ActionReceiver&) = delete;

    // Installs the handler for one action type on the emitter (replacing the emitter's
    // previous handler of that type). An empty handler still closes the filter when
    // `once` is set.
    template <typename Action>
    void listen(
        ActionEmitter& emitter, std::function<void(const Action&, Filter&)> handler, bool once = false)
    {
        auto delivery = std::make_shared<Delivery<Action>>();
        delivery->filter = actionFilter;
        delivery->handler = std::move(handler);
        delivery->once = once;
        // The handler may replace this very handler on the emitter, which destroys the
        // lambda: everything the delivery needs is held by a local copy.
        emitter.setHandler<Action>([delivery](const Action& action) {
            std::shared_ptr<Delivery<Action>> keep = delivery;
            keep->deliver(action);
        });
    }

    Filter& getActionFilter() { return *actionFilter; }
    const Filter& getActionFilter() const { return *actionFilter; }

private:
    template <typename Action> struct Delivery {
        std::weak_ptr<Filter> filter;
        std::function<void(const Action&, Filter&)> handler;
        bool once = false;

        void deliver(const Action& action)
        {
            std::shared_ptr<Filter> target = filter.lock();
            if (!target || !target->accepts<Action>())
                return;
            if (once)
                target->close();
            if (handler)
                handler(action, *target);
        }
    };

    std::shared_ptr<Filter> actionFilter;
};

} // namespace ostrel
