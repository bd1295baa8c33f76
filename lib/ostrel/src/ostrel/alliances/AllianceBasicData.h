#pragma once

#include <cstdint>
#include <string>

namespace ostrel {

// What every alliance record holds; the game's data factory makes subclasses that add
// their own fields. An absent record compares as empty texts and integers -1.
class AllianceBasicData {
public:
    virtual ~AllianceBasicData() = default;

    std::string name;
    int32_t avatar = -1;
    int32_t minimumScore = -1;
    int32_t type = -1;
    std::string description;
    std::string welcomeMessage;
};

} // namespace ostrel
