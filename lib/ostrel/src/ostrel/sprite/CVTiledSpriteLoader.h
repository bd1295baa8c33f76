#pragma once

#include "kiln/editor-support/kilnbuilder/SpriteLoader.h"

namespace ostrel {

// Layout loader of CVTiledSprite: the sprite loader's properties (the image among them)
// plus "repetitionsX", "repetitionsY", "repetitionSpacingX", "repetitionSpacingY" and
// "mirrorMode" ("horizontal", "vertical", anything else none).
class CVTiledSpriteLoader : public kiln::kilnbuilder::SpriteLoader {
public:
    static CVTiledSpriteLoader* loader();

protected:
    kiln::Node* createNode(kiln::Node* parent, kiln::kilnbuilder::KLBReader* reader) override;
    void onHandlePropTypeInteger(kiln::Node* node, kiln::Node* parent, const char* propertyName, int value,
        kiln::kilnbuilder::KLBReader* reader) override;
    void onHandlePropTypeFloat(kiln::Node* node, kiln::Node* parent, const char* propertyName, float value,
        kiln::kilnbuilder::KLBReader* reader) override;
    void onHandlePropTypeString(kiln::Node* node, kiln::Node* parent, const char* propertyName,
        const std::string& value, kiln::kilnbuilder::KLBReader* reader) override;
};

} // namespace ostrel
