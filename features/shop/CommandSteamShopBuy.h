#pragma once

#include "features/shop/CommandBuy.h"

#include <cstdint>

// "steam_shop_buy": a building bought under a running platform-shop offer. Carries the
// offer's identifier, its label ("offer" for a discount offer of kind 2, "new" for
// kind 1), then the four values of the plain purchase. Not urgent, no answer handling.
class CommandSteamShopBuy : public ostrel::CustomCommand {
public:
    CommandSteamShopBuy(int32_t offerId, bool offerIsKind2, const BuildingPurchaseValues& values);
};
