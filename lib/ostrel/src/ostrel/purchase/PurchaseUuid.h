#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ostrel {

class IPurchaseProduct;
class IUserDefaults;

// The user default that holds the identifier of the purchase started for a product:
// "ostrel_purchase_uuid_for_" followed by the product identifier.
std::string purchaseUuidKey(const std::string& productId);
// The stored identifier (empty when none), from the engine's user defaults unless
// others are given.
std::string loadPurchaseUuid(const std::string& productId, IUserDefaults* defaults = nullptr);
void storePurchaseUuid(
    const std::string& productId, const std::string& uuid, IUserDefaults* defaults = nullptr);
// The game's products, through ostrel::hooks::purchaseProducts.
std::vector<std::shared_ptr<IPurchaseProduct>> getPurchaseProducts();

} // namespace ostrel
