#include "ostrel/purchase/PlatformPurchaseCenter.h"

namespace ostrel {

std::unique_ptr<PlatformPurchaseCenter> PlatformPurchaseCenter::create()
{
    return std::unique_ptr<PlatformPurchaseCenter>(new PlatformPurchaseCenter());
}

Petition PlatformPurchaseCenter::purchase(const std::string&, Completion completion)
{
    Petition petition;
    petition.setError(Error(kNotAvailable, 0, "PurchaseCenter"));
    if (completion)
        completion(petition);
    petition.finish();
    return petition;
}

} // namespace ostrel
