#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace ostrel {

// A player as the social framework knows it (a friend, an alliance member). Its
// components are filled by the players parser; BasicData is the one every player has.
class SocialFrameworkPlayer {
public:
    struct BasicData {
        std::string userId;
        std::string name;
        int32_t level = 0;
        int64_t score = 0;
    };

    SocialFrameworkPlayer() = default;
    explicit SocialFrameworkPlayer(BasicData data)
        : basicData(std::move(data))
    {
    }
    virtual ~SocialFrameworkPlayer() = default;

    BasicData& getBasicData() { return basicData; }
    const BasicData& getBasicData() const { return basicData; }

private:
    BasicData basicData;
};

} // namespace ostrel
