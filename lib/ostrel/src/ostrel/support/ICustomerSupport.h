#pragma once

namespace ostrel {

class AttrList;

// The customer-support service: opens a contact request with the given details (a
// text, then optional items such as an error code).
class ICustomerSupport {
public:
    virtual ~ICustomerSupport() = default;
    virtual void contact(const AttrList& details) = 0;
};

} // namespace ostrel
