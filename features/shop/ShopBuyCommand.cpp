#include "features/shop/ShopBuyCommand.h"

#include "features/shop/CommandSteamShopBuy.h"

std::unique_ptr<ostrel::CustomCommand> makeBuyCommand(
    const std::optional<ShopItemOffer>& offer, const BuildingPurchaseValues& values)
{
    if (!offer)
        return std::make_unique<CommandBuy>(values);
    if (offer->isPlatformShopKind())
        return std::make_unique<CommandSteamShopBuy>(offer->id, offer->kind == 2, values);
    return std::make_unique<CommandBuy>(values, offer->id);
}
