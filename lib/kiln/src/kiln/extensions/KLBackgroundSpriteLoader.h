#pragma once

#include "kiln/editor-support/kilnbuilder/SpriteLoader.h"

namespace kiln::extension {

// Layout loader of KLBackgroundSprite: the sprite loader's properties on a background
// sprite, which scales itself to the visible area when its record is loaded.
class KLBackgroundSpriteLoader : public kilnbuilder::SpriteLoader {
public:
    static KLBackgroundSpriteLoader* loader();

protected:
    Node* createNode(Node* parent, kilnbuilder::KLBReader* reader) override;
};

} // namespace kiln::extension
