#include "kiln/2d/SpriteBatchNode.h"

#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureAtlas.h"
#include "kiln/renderer/TextureCache.h"

#include <algorithm>
#include <cstdio>

namespace kiln {

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, ssize_t capacity)
{
    return createAutoreleased(new SpriteBatchNode(),
        [&](SpriteBatchNode* node) { return node->initWithTexture(texture, capacity); });
}

SpriteBatchNode* SpriteBatchNode::create(const std::string& fileImage, ssize_t capacity)
{
    return createAutoreleased(new SpriteBatchNode(),
        [&](SpriteBatchNode* node) { return node->initWithFile(fileImage, capacity); });
}

SpriteBatchNode::SpriteBatchNode() = default;

SpriteBatchNode::~SpriteBatchNode()
{
    // Sprites outliving the node must not keep pointing at its atlas.
    for (Sprite* sprite : _descendants)
        sprite->setBatchNode(nullptr);
    if (_textureAtlas)
        _textureAtlas->release();
}

std::string SpriteBatchNode::getDescription() const
{
    char text[64];
    std::snprintf(text, sizeof(text), "<SpriteBatchNode | tag = %d>", _tag);
    return text;
}

bool SpriteBatchNode::init()
{
    auto* texture = new Texture2D();
    texture->autorelease();
    return initWithTexture(texture, 0);
}

bool SpriteBatchNode::initWithFile(const std::string& fileImage, ssize_t capacity)
{
    return initWithTexture(_director->getTextureCache()->addImage(fileImage), capacity);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, ssize_t capacity)
{
    if (!texture)
        return false;
    _blendFunc = texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED
                                                  : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    if (capacity < 1)
        capacity = DEFAULT_CAPACITY;
    if (_textureAtlas)
        _textureAtlas->release();
    _textureAtlas = new TextureAtlas();
    _textureAtlas->initWithTexture(texture, capacity);
    updateBlendFunc();
    _children.reserve(static_cast<size_t>(capacity));
    _descendants.reserve(static_cast<size_t>(capacity));
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, texture));
    return true;
}

Texture2D* SpriteBatchNode::getTexture() const
{
    return _textureAtlas ? _textureAtlas->getTexture() : nullptr;
}

void SpriteBatchNode::setTexture(Texture2D* texture)
{
    if (!_textureAtlas)
        return;
    _textureAtlas->setTexture(texture);
    updateBlendFunc();
}

void SpriteBatchNode::updateBlendFunc()
{
    const Texture2D* texture = getTexture();
    if (texture && texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        setOpacityModifyRGB(true);
    } else {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    }
}

bool SpriteBatchNode::acceptsSprite(const Sprite* sprite) const
{
    if (!sprite) {
        log("kiln: SpriteBatchNode takes only Sprite children");
        return false;
    }
    const Texture2D* texture = getTexture();
    if (!texture || !sprite->getTexture() || sprite->getTexture()->getName() != texture->getName()) {
        log("kiln: SpriteBatchNode refuses a sprite drawing from another texture");
        return false;
    }
    return true;
}

// ---- children ----

void SpriteBatchNode::addChild(Node* child, float localZOrder, int tag)
{
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!child || !acceptsSprite(sprite))
        return;
    Node::addChild(child, localZOrder, tag);
    appendChild(sprite);
}

void SpriteBatchNode::addChild(Node* child, float localZOrder, const std::string& name)
{
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!child || !acceptsSprite(sprite))
        return;
    Node::addChild(child, localZOrder, name);
    appendChild(sprite);
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup)
{
    if (!child || _children.getIndex(child) == -1)
        return;
    if (auto* sprite = dynamic_cast<Sprite*>(child))
        removeSpriteFromAtlas(sprite);
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup)
{
    for (Sprite* sprite : _descendants)
        sprite->setBatchNode(nullptr);
    Node::removeAllChildrenWithCleanup(cleanup);
    _descendants.clear();
    if (_textureAtlas)
        _textureAtlas->removeAllQuads();
}

void SpriteBatchNode::reorderChild(Node* child, float localZOrder)
{
    if (!child || localZOrder == child->getLocalZOrder())
        return;
    Node::reorderChild(child, localZOrder);
}

void SpriteBatchNode::appendChild(Sprite* sprite)
{
    _reorderChildDirty = true;
    sprite->setBatchNode(this);
    sprite->setDirty(true);
    if (_textureAtlas->getTotalQuads() == _textureAtlas->getCapacity())
        increaseAtlasCapacity();
    _descendants.push_back(sprite);
    const auto index = static_cast<int>(_descendants.size() - 1);
    sprite->setAtlasIndex(index);
    _textureAtlas->insertQuad(&sprite->getQuad(), index);
    for (Node* child : sprite->getChildren()) {
        if (auto* childSprite = dynamic_cast<Sprite*>(child))
            appendChild(childSprite);
    }
}

void SpriteBatchNode::removeSpriteFromAtlas(Sprite* sprite)
{
    const int atlasIndex = sprite->getAtlasIndex();
    if (atlasIndex >= 0 && atlasIndex < _textureAtlas->getTotalQuads())
        _textureAtlas->removeQuadAtIndex(atlasIndex);
    sprite->setBatchNode(nullptr);
    auto it = std::find(_descendants.begin(), _descendants.end(), sprite);
    if (it != _descendants.end()) {
        for (auto later = it + 1; later != _descendants.end(); ++later)
            (*later)->setAtlasIndex((*later)->getAtlasIndex() - 1);
        _descendants.erase(it);
    }
    for (Node* child : sprite->getChildren()) {
        if (auto* childSprite = dynamic_cast<Sprite*>(child))
            removeSpriteFromAtlas(childSprite);
    }
}

void SpriteBatchNode::insertQuadFromSprite(Sprite* sprite, ssize_t index)
{
    if (!sprite || index < 0)
        return;
    while (index >= _textureAtlas->getCapacity()
        || _textureAtlas->getCapacity() == _textureAtlas->getTotalQuads()) {
        if (!increaseAtlasCapacity())
            return;
    }
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(static_cast<int>(index));
    _textureAtlas->insertQuad(&sprite->getQuad(), index);
    sprite->setDirty(true);
    sprite->updateTransform();
}

bool SpriteBatchNode::increaseAtlasCapacity()
{
    const ssize_t quantity = (_textureAtlas->getCapacity() * 4 + 4) / 3;
    return _textureAtlas->resizeCapacity(quantity);
}

void SpriteBatchNode::reserveCapacity(ssize_t newCapacity)
{
    if (_textureAtlas->getCapacity() < newCapacity)
        _textureAtlas->resizeCapacity(newCapacity);
}

void SpriteBatchNode::swap(ssize_t oldIndex, ssize_t newIndex)
{
    V3F_C4B_T2F_Quad* quads = _textureAtlas->getQuads();
    std::swap(quads[oldIndex], quads[newIndex]);
    _descendants[static_cast<size_t>(newIndex)]->setAtlasIndex(static_cast<int>(oldIndex));
    std::swap(_descendants[static_cast<size_t>(oldIndex)], _descendants[static_cast<size_t>(newIndex)]);
}

void SpriteBatchNode::updateAtlasIndex(Sprite* sprite, int* currentIndex)
{
    const auto takeSlot = [this, sprite, currentIndex] {
        const int oldIndex = sprite->getAtlasIndex();
        sprite->setAtlasIndex(*currentIndex);
        if (oldIndex != *currentIndex)
            swap(oldIndex, *currentIndex);
        ++*currentIndex;
    };
    const auto& children = sprite->getChildren();
    if (children.empty()) {
        takeSlot();
        return;
    }
    bool tookSlot = false;
    if (children.front()->getLocalZOrder() >= 0) {
        takeSlot();
        tookSlot = true;
    }
    for (Node* child : children) {
        if (!tookSlot && child->getLocalZOrder() >= 0) {
            takeSlot();
            tookSlot = true;
        }
        if (auto* childSprite = dynamic_cast<Sprite*>(child))
            updateAtlasIndex(childSprite, currentIndex);
    }
    if (!tookSlot)
        takeSlot();
}

void SpriteBatchNode::sortAllChildren()
{
    if (!_reorderChildDirty)
        return;
    Node::sortAllChildren();
    if (_children.empty())
        return;
    for (Node* child : _children)
        child->sortAllChildren();
    int index = 0;
    for (Node* child : _children) {
        if (auto* sprite = dynamic_cast<Sprite*>(child))
            updateAtlasIndex(sprite, &index);
    }
}

// ---- drawing ----

void SpriteBatchNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (_textureAtlas->getTotalQuads() == 0)
        return;
    for (Node* child : _children)
        child->updateTransform();
    _batchCommand.init(_globalZOrder, getGLProgram(), _blendFunc, _textureAtlas, transform, flags);
    renderer->addCommand(&_batchCommand);
}

void SpriteBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible)
        return;
    sortAllChildren();
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (isVisitableByVisitingCamera())
        draw(renderer, _modelViewTransform, flags);
}

} // namespace kiln
