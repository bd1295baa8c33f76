#include "kiln/ui/Scale9Sprite.h"

#include "kiln/2d/SpriteBatchNode.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/Texture2D.h"

#include <algorithm>

namespace kiln::ui {

namespace {

template <typename Init> Scale9Sprite* make(Scale9Sprite* sprite, Init&& init)
{
    if (!init(sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

} // namespace

// ---- creation ----

Scale9Sprite* Scale9Sprite::create()
{
    return make(new Scale9Sprite(), [](Scale9Sprite* s) { return s->init(); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file)
{
    return create(Rect::ZERO, file);
}

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file)
{
    return make(new Scale9Sprite(), [&](Scale9Sprite* s) { return s->initWithFile(capInsets, file); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect)
{
    return create(file, rect, Rect::ZERO);
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets)
{
    return make(new Scale9Sprite(), [&](Scale9Sprite* s) { return s->initWithFile(file, rect, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame)
{
    return createWithSpriteFrame(spriteFrame, Rect::ZERO);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets)
{
    return make(
        new Scale9Sprite(), [&](Scale9Sprite* s) { return s->initWithSpriteFrame(spriteFrame, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name)
{
    return createWithSpriteFrameName(name, Rect::ZERO);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets)
{
    Scale9Sprite* sprite = make(
        new Scale9Sprite(), [&](Scale9Sprite* s) { return s->initWithSpriteFrameName(name, capInsets); });
    if (!sprite) {
        log("Could not allocate Scale9Sprite()");
    }
    return sprite;
}

Scale9Sprite* Scale9Sprite::createFromPlist(const std::string& plist, const std::string& frameName)
{
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    if (!cache->isSpriteFramesWithFileLoaded(plist)) {
        cache->addSpriteFramesWithFile(plist);
    }
    return createWithSpriteFrameName(frameName);
}

// ---- initialisers ----

bool Scale9Sprite::init()
{
    const bool result = Sprite::init();
    setupSlice9(getTexture(), Rect::ZERO);
    return result;
}

bool Scale9Sprite::initWithFile(const std::string& file)
{
    const bool result = Sprite::initWithFile(file);
    setupSlice9(getTexture(), Rect::ZERO);
    return result;
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect)
{
    const bool result = Sprite::initWithFile(file, rect);
    setupSlice9(getTexture(), Rect::ZERO);
    return result;
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name)
{
    const bool result = Sprite::initWithSpriteFrameName(name);
    setupSlice9(getTexture(), Rect::ZERO);
    return result;
}

bool Scale9Sprite::initWithFile(const Rect& capInsets, const std::string& file)
{
    const bool result = Sprite::initWithFile(file);
    setupSlice9(getTexture(), capInsets);
    return result;
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets)
{
    const bool result
        = rect.equals(Rect::ZERO) ? Sprite::initWithFile(file) : Sprite::initWithFile(file, rect);
    setupSlice9(getTexture(), capInsets);
    return result;
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets)
{
    const bool result = Sprite::initWithSpriteFrame(spriteFrame);
    setupSlice9(getTexture(), capInsets);
    return result;
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name, const Rect& capInsets)
{
    const bool result = Sprite::initWithSpriteFrameName(name);
    setupSlice9(getTexture(), capInsets);
    return result;
}

bool Scale9Sprite::setSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets)
{
    Sprite::setSpriteFrame(spriteFrame);
    setCapInsets(capInsets);
    return true;
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
    const Size& untrimmedSize, const Rect& capInsets)
{
    if (!sprite) {
        const bool result = Sprite::initWithTexture(nullptr, rect, rotated);
        if (!_isPatch9) {
            setCapInsets(capInsets);
        }
        return result;
    }
    Texture2D* texture = sprite->getTexture();
    Rect actualRect = rect;
    Size actualUntrimmed = untrimmedSize;
    if (rect.equals(Rect::ZERO) && texture) {
        actualRect.size = texture->getContentSize();
        if (actualUntrimmed.equals(Size::ZERO)) {
            actualUntrimmed = actualRect.size;
        }
    }
    SpriteFrame* frame
        = SpriteFrame::createWithTexture(texture, actualRect, rotated, offset, actualUntrimmed);
    const bool result = Sprite::initWithSpriteFrame(frame);
    setupSlice9(texture, capInsets);
    return result;
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, const Rect& capInsets)
{
    return init(sprite, rect, false, capInsets);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets)
{
    return init(sprite, rect, rotated, Vec2::ZERO, rect.size, capInsets);
}

bool Scale9Sprite::initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, const Rect& capInsets)
{
    return initWithBatchNode(batchNode, rect, false, capInsets);
}

bool Scale9Sprite::initWithBatchNode(
    SpriteBatchNode* batchNode, const Rect& rect, bool rotated, const Rect& capInsets)
{
    Sprite* sprite = batchNode ? Sprite::createWithTexture(batchNode->getTexture()) : nullptr;
    return init(sprite, rect, rotated, capInsets);
}

bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& textureRect, bool rotated, const Vec2& offset,
    const Size& untrimmedSize, const Rect& capInsets)
{
    if (!sprite) {
        return false;
    }
    const float scale = Director::getInstance()->getContentScaleFactor();
    const Rect rectInPixels(textureRect.origin.x * scale, textureRect.origin.y * scale,
        textureRect.size.width * scale, textureRect.size.height * scale);
    SpriteFrame* frame = SpriteFrame::createWithTexture(sprite->getTexture(), rectInPixels, rotated,
        Vec2(offset.x * scale, offset.y * scale),
        Size(untrimmedSize.width * scale, untrimmedSize.height * scale));
    Sprite::setSpriteFrame(frame);
    setCapInsets(capInsets);
    return true;
}

bool Scale9Sprite::updateWithSprite(
    Sprite* sprite, const Rect& textureRect, bool rotated, const Rect& capInsets)
{
    return updateWithSprite(sprite, textureRect, rotated, Vec2::ZERO, textureRect.size, capInsets);
}

void Scale9Sprite::setupSlice9(Texture2D* texture, const Rect& capInsets)
{
    if (texture && texture->isContain9PatchInfo()) {
        Rect insets = texture->getSpriteFrameCapInset(_spriteFrame);
        if (insets.equals(Rect::ZERO)) {
            insets = texture->getSpriteFrameCapInset(nullptr);
        }
        if (!insets.equals(Rect::ZERO)) {
            // Cut the one-pixel marker border of the nine-patch image out of the picture.
            Rect textureRect = getTextureRect();
            textureRect.origin.x += 1.3f;
            textureRect.origin.y += 1.3f;
            textureRect.size.width -= 2.0f;
            textureRect.size.height -= 2.0f;
            setTextureRect(textureRect);
            _isPatch9 = true;
            setCapInsets(insets);
        }
    }
    if (!_isPatch9) {
        setCapInsets(capInsets);
    }
}

// ---- insets ----

void Scale9Sprite::setCapInsets(const Rect& insetsIn)
{
    const Size original = _untrimmedSize;
    const Size rectSize = _rect.size;
    const Vec2 offset = _unflippedOffsetPositionFromCenter;

    Rect insets = insetsIn;
    if (insets.equals(Rect::ZERO)) {
        insets = Rect(original.width / 3, original.height / 3, original.width / 3, original.height / 3);
    }
    // Out-of-range values are tolerated, not refused.
    if (insets.origin.x > original.width) {
        insets.origin.x = 0;
    }
    if (insets.origin.y > original.height) {
        insets.origin.y = 0;
    }
    if (insets.size.width > original.width) {
        insets.size.width = 1;
    }
    if (insets.size.height > original.height) {
        insets.size.height = 1;
    }
    _insetLeft = insets.origin.x;
    _insetTop = insets.origin.y;
    _insetRight = original.width - _insetLeft - insets.size.width;
    _insetBottom = original.height - _insetTop - insets.size.height;

    // Measured on the untrimmed image: move into the trimmed frame and clip to it.
    float x = insets.origin.x - ((original.width - rectSize.width) / 2 + offset.x);
    float y = insets.origin.y - ((original.height - rectSize.height) / 2 - offset.y);
    const float x1 = std::max(x, 0.0f);
    const float y1 = std::max(y, 0.0f);
    const float x2 = std::min(x + insets.size.width, rectSize.width);
    const float y2 = std::min(y + insets.size.height, rectSize.height);
    Rect center(x1, y1, x2 - x1, y2 - y1);

    if (_renderingType != RenderingType::SLICE) {
        return;
    }
    if (rectSize.width > 0 && rectSize.height > 0 && center.origin.x / rectSize.width == 0
        && center.origin.y / rectSize.height == 0 && center.size.width / rectSize.width == 1
        && center.size.height / rectSize.height == 1) {
        const float third = 0.33333334f;
        center = Rect(
            rectSize.width * third, rectSize.height * third, rectSize.width * third, rectSize.height * third);
    }
    setCenterRect(center);
}

Rect Scale9Sprite::getCapInsets() const
{
    const Size& original = _untrimmedSize;
    return Rect(_insetLeft, _insetTop, original.width - _insetLeft - _insetRight,
        original.height - _insetTop - _insetBottom);
}

void Scale9Sprite::setInsetLeft(float width)
{
    _insetLeft = width;
    if (_renderingType == RenderingType::SLICE) {
        setCapInsets(getCapInsets());
    }
}

void Scale9Sprite::setInsetTop(float height)
{
    _insetTop = height;
    if (_renderingType == RenderingType::SLICE) {
        setCapInsets(getCapInsets());
    }
}

void Scale9Sprite::setInsetRight(float width)
{
    _insetRight = width;
    if (_renderingType == RenderingType::SLICE) {
        setCapInsets(getCapInsets());
    }
}

void Scale9Sprite::setInsetBottom(float height)
{
    _insetBottom = height;
    if (_renderingType == RenderingType::SLICE) {
        setCapInsets(getCapInsets());
    }
}

void Scale9Sprite::setInsets(float left, float right, float top, float bottom)
{
    _insetLeft = left;
    _insetRight = right;
    _insetTop = top;
    _insetBottom = bottom;
    if (_renderingType == RenderingType::SLICE) {
        setCapInsets(
            Rect(left, top, _untrimmedSize.width - right - left, _untrimmedSize.height - bottom - top));
    }
}

// ---- slicing and look ----

void Scale9Sprite::setRenderingType(RenderingType type)
{
    if (_renderingType == type) {
        return;
    }
    _renderingType = type;
    if (_renderingType == RenderingType::SIMPLE) {
        setCenterRectNormalized(Rect(0, 0, 1, 1));
    } else {
        setCapInsets(getCapInsets());
    }
}

void Scale9Sprite::setScale9Enabled(bool enabled)
{
    setRenderingType(enabled ? RenderingType::SLICE : RenderingType::SIMPLE);
    setStretchEnabled(enabled);
}

void Scale9Sprite::setState(State state)
{
    if (_brightState == state) {
        return;
    }
    GLProgramState* programState = nullptr;
    if (state == State::NORMAL) {
        programState = GLProgramState::getOrCreateWithGLProgramName(
            GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, getTexture());
    } else if (state == State::GRAY) {
        programState = GLProgramState::getOrCreateWithGLProgramName(
            GLProgram::SHADER_NAME_POSITION_GRAYSCALE, getTexture());
    }
    setGLProgramState(programState);
    _brightState = state;
}

void Scale9Sprite::copyTo(Scale9Sprite* other) const
{
    if (!other) {
        return;
    }
    other->initWithSpriteFrame(getSpriteFrame(), getCenterRect());
    other->setRenderingType(_renderingType);
    other->setScale9Enabled(_renderingType == RenderingType::SLICE);
    other->_isPatch9 = _isPatch9;
    other->_brightState = _brightState;
    other->setContentSize(getContentSize());
    other->setPosition(getPosition());
    other->setScaleX(getScaleX());
    other->setScaleY(getScaleY());
    other->setRotation(getRotation());
    other->setRotationSkewX(getRotationSkewX());
    other->setRotationSkewY(getRotationSkewY());
    other->setColor(getColor());
    other->setOpacity(getOpacity());
    other->_untrimmedSize = _untrimmedSize;
}

} // namespace kiln::ui
