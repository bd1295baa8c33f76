#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ostrel {

class AttrDictionary;

// The ban record of a login answer ("ban_info"). Missing or mistyped keys read as the
// attribute tree's defaults, so a malformed record never bans the player.
struct BanInfo {
    int32_t type = 0;
    std::string titleKey;
    std::string messageKey;
    // Kept only when the answer has the key.
    std::optional<std::string> reason;
    std::optional<int64_t> markedAt;
    // Seconds.
    double duration = 0;

    // Reads the "ban_info" object of a login answer (the answer itself is given).
    static BanInfo fromLoginAnswer(const AttrDictionary& answer);

    // Banned: type at least 1 and not yet marked (markedAt 0 or absent).
    bool isBanned() const { return type >= 1 && markedAt.value_or(0) == 0; }
    // Whole days, truncated toward zero.
    int32_t getDurationDays() const;
    std::string getTitleKey() const { return titleKey; }
};

} // namespace ostrel
