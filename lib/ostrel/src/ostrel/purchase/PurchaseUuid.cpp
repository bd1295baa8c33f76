#include "ostrel/purchase/PurchaseUuid.h"

#include "ostrel/purchase/IPurchaseProduct.h"
#include "ostrel/service/Hooks.h"
#include "ostrel/util/KilnUserDefaults.h"

namespace ostrel {

namespace {

IUserDefaults& store(IUserDefaults* defaults)
{
    static KilnUserDefaults engine;
    return defaults ? *defaults : engine;
}

} // namespace

std::string purchaseUuidKey(const std::string& productId)
{
    return "ostrel_purchase_uuid_for_" + productId;
}

std::string loadPurchaseUuid(const std::string& productId, IUserDefaults* defaults)
{
    return store(defaults).getString(purchaseUuidKey(productId), "");
}

void storePurchaseUuid(const std::string& productId, const std::string& uuid, IUserDefaults* defaults)
{
    IUserDefaults& target = store(defaults);
    target.setString(purchaseUuidKey(productId), uuid);
    target.flush();
}

std::vector<std::shared_ptr<IPurchaseProduct>> getPurchaseProducts()
{
    return hooks::purchaseProducts();
}

} // namespace ostrel
