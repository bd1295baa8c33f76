#pragma once

#include "ostrel/support/ICustomerSupport.h"

namespace ostrel {

// The customer support of a build without a support service: contact requests are
// dropped and there are never unread messages.
class EmptyCustomerSupport : public ICustomerSupport {
public:
    void contact(const AttrList&) override { }
    // One process-wide empty text (a function-local static: created once, thread-safely).
    const std::string& getUnreadMessagesText() const override
    {
        static const std::string empty;
        return empty;
    }
};

} // namespace ostrel
