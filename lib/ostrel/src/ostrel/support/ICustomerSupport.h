#pragma once

#include <string>

namespace ostrel {

class AttrList;

// The customer-support service: opens a contact request with the given details (a
// text, then optional items such as an error code).
class ICustomerSupport {
public:
    virtual ~ICustomerSupport() = default;
    virtual void contact(const AttrList& details) = 0;
    // The text of the player's unread support messages; by default none.
    virtual const std::string& getUnreadMessagesText() const
    {
        static const std::string none;
        return none;
    }
};

} // namespace ostrel
