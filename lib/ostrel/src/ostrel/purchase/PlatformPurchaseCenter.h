#pragma once

#include "ostrel/dispatch/Petition.h"

#include <functional>
#include <memory>
#include <string>

namespace ostrel {

// The store's purchase centre. This platform has no store to buy through: the centre
// starts and cancels cleanly, and every purchase fails at once with "Store purchases
// are not available on this platform" (domain "PurchaseCenter"), so the game shows a
// purchase error instead of waiting. Main thread only.
class PlatformPurchaseCenter {
public:
    static constexpr const char* kNotAvailable = "Store purchases are not available on this platform";
    using Completion = std::function<void(Petition&)>;

    // Builds a centre and hands over the only reference.
    static std::unique_ptr<PlatformPurchaseCenter> create();

    // Marks the centre started (nothing waits here: no product list is ever loaded).
    void start() { started = true; }
    bool isStarted() const { return started; }
    // No store operation is ever pending: nothing to cancel.
    void cancelPendingOperation() { }
    // Finishes at once with the not-available error, after calling the completion.
    Petition purchase(const std::string& productId, Completion completion);

private:
    PlatformPurchaseCenter() = default;
    bool started = false;
};

} // namespace ostrel
