#pragma once

#include "kiln/2d/Sprite.h"
#include "kiln/editor-support/kilnbuilder/NodeLoaderListener.h"

namespace kiln::extension {

// A sprite that, once its layout record is loaded, scales itself (keeping its aspect
// ratio) so that it covers the director's whole visible area, overflowing in one
// direction. Main thread only.
class KLBackgroundSprite : public Sprite, public kilnbuilder::NodeLoaderListener {
public:
    static KLBackgroundSprite* create();

    bool init() override;
    void onNodeLoaded(Node* node, kilnbuilder::NodeLoader* nodeLoader) override;

protected:
    KLBackgroundSprite() = default;
};

} // namespace kiln::extension
