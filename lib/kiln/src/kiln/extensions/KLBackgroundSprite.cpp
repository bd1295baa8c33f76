#include "kiln/extensions/KLBackgroundSprite.h"

#include "kiln/base/Director.h"

#include <algorithm>

namespace kiln::extension {

KLBackgroundSprite* KLBackgroundSprite::create()
{
    auto* sprite = new KLBackgroundSprite();
    if (!sprite->init()) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool KLBackgroundSprite::init()
{
    return Sprite::init();
}

void KLBackgroundSprite::onNodeLoaded(Node* /*node*/, kilnbuilder::NodeLoader* /*nodeLoader*/)
{
    const Size picture = _rect.size;
    // An empty picture cannot cover anything; scaling it would divide by zero.
    if (picture.width <= 0 || picture.height <= 0)
        return;
    const Size visible = Director::getInstance()->getVisibleSize();
    setScale(std::max(visible.width / picture.width, visible.height / picture.height));
}

} // namespace kiln::extension
