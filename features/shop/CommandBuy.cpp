#include "features/shop/CommandBuy.h"

CommandBuy::CommandBuy(const BuildingPurchaseValues& values)
    : ostrel::CustomCommand("buy", false, false)
{
    for (int32_t value : values)
        args.push(value);
}

CommandBuy::CommandBuy(const BuildingPurchaseValues& values, int32_t offerId)
    : CommandBuy(values)
{
    args.push(1);
    args.push(0);
    args.push(0);
    args.push(offerId);
}
