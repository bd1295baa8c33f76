#pragma once

#include "features/shop/CommandBuy.h"

#include <cstdint>
#include <memory>
#include <optional>

// The shop offer an item is sold under: its identifier and kind. Kinds 1 ("new") and 2
// ("offer") are the platform shop's; every other kind is an ordinary shop offer.
struct ShopItemOffer {
    int32_t id = 0;
    int32_t kind = 0;

    bool isPlatformShopKind() const { return kind == 1 || kind == 2; }
};

// The buy command of a building item, as the shop manager's purchase flow queues it:
// under a platform-shop offer "steam_shop_buy" (the offer's identifier and whether its
// kind is 2), under another offer "buy" with the offer's identifier, without an offer the
// plain "buy". Every variant carries the purchase values of the context.
std::unique_ptr<ostrel::CustomCommand> makeBuyCommand(
    const std::optional<ShopItemOffer>& offer, const BuildingPurchaseValues& values);
