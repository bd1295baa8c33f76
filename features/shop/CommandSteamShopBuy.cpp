#include "features/shop/CommandSteamShopBuy.h"

CommandSteamShopBuy::CommandSteamShopBuy(
    int32_t offerId, bool offerIsKind2, const BuildingPurchaseValues& values)
    : ostrel::CustomCommand("steam_shop_buy", false, false)
{
    args.push(offerId);
    args.push(offerIsKind2 ? "offer" : "new");
    for (int32_t value : values)
        args.push(value);
}
