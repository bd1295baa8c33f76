#pragma once

#include "ostrel/support/ICustomerSupport.h"

namespace ostrel {

// The customer support of a build without a support service: contact requests are
// dropped.
class EmptyCustomerSupport : public ICustomerSupport {
public:
    void contact(const AttrList&) override { }
};

} // namespace ostrel
