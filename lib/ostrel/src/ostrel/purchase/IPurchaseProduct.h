#pragma once

#include <string>

namespace ostrel {

// A product of the store as the game offers it.
class IPurchaseProduct {
public:
    virtual ~IPurchaseProduct() = default;
    virtual std::string getProductId() const = 0;
    virtual std::string getPrice() const = 0;
};

} // namespace ostrel
