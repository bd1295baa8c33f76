#pragma once

#include "ostrel/net/CustomCommand.h"

#include <array>
#include <cstdint>

// The four integers every building purchase sends, as the shop's purchase context gives
// them.
using BuildingPurchaseValues = std::array<int32_t, 4>;

// "buy": a building bought in the shop. Without an offer it carries the four purchase
// values; with one of the shop's ordinary offers they are followed by 1, 0, 0 and the
// offer's identifier. Not urgent; the model is charged before sending, so the answer
// needs no handling.
class CommandBuy : public ostrel::CustomCommand {
public:
    explicit CommandBuy(const BuildingPurchaseValues& values);
    CommandBuy(const BuildingPurchaseValues& values, int32_t offerId);
};
