#pragma once

#include "kiln/2d/Sprite.h"
#include "kiln/editor-support/kilnbuilder/NodeLoaderListener.h"

namespace kiln::extension {

// A sprite that repeats its texture over the whole area of its parent: the texture wraps
// with repeat in both directions and the texture rectangle is the parent's content size,
// starting at the texture's origin. A frame of a sprite sheet repeats the whole sheet
// texture (the wrap mode belongs to the texture). Main thread only.
class KLPatternSprite : public Sprite, public kilnbuilder::NodeLoaderListener {
public:
    static KLPatternSprite* create();
    static KLPatternSprite* create(const std::string& filename);

    using Sprite::setSpriteFrame;
    using Sprite::setTexture;
    void setTexture(Texture2D* texture) override;
    void setSpriteFrame(SpriteFrame* spriteFrame) override;
    void setParent(Node* parent) override;
    bool init() override;

    void onNodeLoaded(Node*, kilnbuilder::NodeLoader*) override { }

protected:
    KLPatternSprite() = default;

private:
    void repeatTexture();
};

} // namespace kiln::extension
