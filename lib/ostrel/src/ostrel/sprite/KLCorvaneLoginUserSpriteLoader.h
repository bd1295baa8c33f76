#pragma once

#include "kiln/editor-support/kilnbuilder/SpriteLoader.h"

namespace ostrel {

// Layout loader of KLCorvaneLoginUserSprite: the sprite loader's properties plus the
// string "userId" (exactly that name), stored as the sprite's user.
class KLCorvaneLoginUserSpriteLoader : public kiln::kilnbuilder::SpriteLoader {
public:
    static KLCorvaneLoginUserSpriteLoader* loader();

protected:
    kiln::Node* createNode(kiln::Node* parent, kiln::kilnbuilder::KLBReader* reader) override;
    void onHandlePropTypeString(kiln::Node* node, kiln::Node* parent, const char* propertyName,
        const std::string& value, kiln::kilnbuilder::KLBReader* reader) override;
};

} // namespace ostrel
