#include "kiln/extensions/KLPatternSprite.h"

#include "kiln/renderer/Texture2D.h"

#include <GL/glew.h>

namespace kiln::extension {

KLPatternSprite* KLPatternSprite::create()
{
    auto* sprite = new KLPatternSprite();
    if (!sprite->init()) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

KLPatternSprite* KLPatternSprite::create(const std::string& filename)
{
    auto* sprite = new KLPatternSprite();
    if (!sprite->initWithFile(filename)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool KLPatternSprite::init()
{
    return Sprite::init();
}

void KLPatternSprite::setTexture(Texture2D* texture)
{
    Sprite::setTexture(texture);
    repeatTexture();
}

void KLPatternSprite::setSpriteFrame(SpriteFrame* spriteFrame)
{
    Sprite::setSpriteFrame(spriteFrame);
    repeatTexture();
}

void KLPatternSprite::setParent(Node* parent)
{
    Node::setParent(parent);
    if (parent) {
        const Size& area = parent->getContentSize();
        setTextureRect(Rect(0, 0, area.width, area.height));
    }
}

void KLPatternSprite::repeatTexture()
{
    if (!_texture)
        return;
    const Texture2D::TexParams params { GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT };
    _texture->setTexParameters(params);
}

} // namespace kiln::extension
