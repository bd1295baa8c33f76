#pragma once

#include "kiln/editor-support/kilnbuilder/SpriteLoader.h"

namespace kiln::extension {

// Layout loader of KLPatternSprite: the sprite loader's properties on a pattern sprite.
class KLPatternSpriteLoader : public kilnbuilder::SpriteLoader {
public:
    static KLPatternSpriteLoader* loader();

protected:
    Node* createNode(Node* parent, kilnbuilder::KLBReader* reader) override;
};

} // namespace kiln::extension
