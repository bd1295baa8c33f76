#pragma once

#include <string>

// One content unlocked at a new level, as the level-up popup's strip shows it.
struct LevelUpUnlockItem {
    std::string imagePath; // a picture, or the name of an animation when `animated`
    std::string text;
    std::string countText;
    bool animated = false;
    bool more = false;
    bool isNew = false;
    float imageScale = 1.0f;
    float secondScale = 1.0f;
    bool level = false;
    std::string oldMaxLevelText;
    std::string newMaxLevelText;
};
