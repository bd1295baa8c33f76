#include "kiln/2d/Sprite.h"

#include "kiln/2d/Animation.h"
#include "kiln/2d/AnimationCache.h"
#include "kiln/2d/AnimationFrame.h"
#include "kiln/2d/SpriteBatchNode.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/Camera.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureAtlas.h"
#include "kiln/renderer/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace kiln {

namespace {

const Color4B kOpaqueWhite(255, 255, 255, 255);
const Rect kWholeImage(0, 0, 1, 1);

void setQuadPositions(V3F_C4B_T2F_Quad& quad, float x1, float y1, float x2, float y2)
{
    quad.bl.vertices = Vec3(x1, y1, 0);
    quad.br.vertices = Vec3(x2, y1, 0);
    quad.tl.vertices = Vec3(x1, y2, 0);
    quad.tr.vertices = Vec3(x2, y2, 0);
}

// A stretch factor that is not a finite number, or below zero, becomes 0.
float clampFactor(float value)
{
    return std::isfinite(value) ? std::max(value, 0.0f) : 0.0f;
}

} // namespace

// ---- creation ----

Sprite* Sprite::create()
{
    return createAutoreleased(new Sprite(), [](Sprite* sprite) { return sprite->init(); });
}

Sprite* Sprite::create(const std::string& filename)
{
    return createAutoreleased(new Sprite(), [&](Sprite* sprite) { return sprite->initWithFile(filename); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    return createAutoreleased(new Sprite(), [&](Sprite* sprite) { return sprite->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    return createAutoreleased(
        new Sprite(), [&](Sprite* sprite) { return sprite->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame)
{
    if (!spriteFrame)
        return nullptr;
    return createAutoreleased(
        new Sprite(), [&](Sprite* sprite) { return sprite->initWithSpriteFrame(spriteFrame); });
}

Sprite::Sprite() = default;

Sprite::~Sprite()
{
    if (_spriteFrame)
        _spriteFrame->release();
    if (_texture)
        _texture->release();
}

std::string Sprite::getDescription() const
{
    const Texture2D* texture = _batchNode && _textureAtlas ? _textureAtlas->getTexture() : _texture;
    char text[96];
    std::snprintf(text, sizeof(text), "<Sprite | Tag = %d, TextureID = %d>", _tag,
        texture ? static_cast<int>(texture->getName()) : 0);
    return text;
}

float Sprite::contentScaleFactor() const
{
    return _director->getContentScaleFactor();
}

// ---- initialisers ----

bool Sprite::init()
{
    initWithTexture(nullptr, Rect::ZERO);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture)
{
    const Rect rect = texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect::ZERO;
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect)
{
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    bool result = false;
    if (Node::init()) {
        _batchNode = nullptr;
        _recursiveDirty = false;
        setDirty(false);
        _opacityModifyRGB = true;
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        _flippedX = false;
        _flippedY = false;
        setAnchorPoint(Vec2(0.5f, 0.5f));
        _offsetPosition = Vec2::ZERO;
        _quad = V3F_C4B_T2F_Quad();
        _quad.bl.colors = kOpaqueWhite;
        _quad.br.colors = kOpaqueWhite;
        _quad.tl.colors = kOpaqueWhite;
        _quad.tr.colors = kOpaqueWhite;
        setTexture(texture);
        setTextureRect(rect, rotated, rect.size);
        setBatchNode(nullptr);
        result = true;
    }
    _recursiveDirty = true;
    setDirty(true);
    return result;
}

bool Sprite::initWithFile(const std::string& filename)
{
    _fileName = filename;
    _fileType = 0;
    Texture2D* texture = _director->getTextureCache()->addImage(filename);
    if (!texture)
        return false;
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect)
{
    _fileName = filename;
    _fileType = 0;
    Texture2D* texture = _director->getTextureCache()->addImage(filename);
    if (!texture)
        return false;
    return initWithTexture(texture, rect);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame)
{
    if (!spriteFrame)
        return false;
    const bool result
        = initWithTexture(spriteFrame->getTexture(), spriteFrame->getRect(), spriteFrame->isRotated());
    setSpriteFrame(spriteFrame);
    return result;
}

bool Sprite::initWithPolygon(const PolygonInfo& info)
{
    Texture2D* texture = _director->getTextureCache()->addImage(info.filename);
    if (!texture || !initWithTexture(texture))
        return false;
    _polyInfo = info;
    const float factor = contentScaleFactor();
    Node::setContentSize(Size(info.rect.size.width / factor, info.rect.size.height / factor));
    return true;
}

// ---- texture ----

void Sprite::setTexture(Texture2D* texture)
{
    if (!_glProgramState) {
        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
            GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, texture));
    }
    if (!texture) {
        TextureCache* cache = _director->getTextureCache();
        texture = cache->getTextureForKey(kWhiteTextureKey);
        if (!texture) {
            static const unsigned char kWhitePixels[16] = { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF };
            auto* image = new Image();
            // White is the same premultiplied or not; premultiplied keeps the usual blending.
            if (image->initWithRawData(kWhitePixels, sizeof(kWhitePixels), 2, 2, 8, true))
                texture = cache->addImage(image, kWhiteTextureKey);
            image->release();
        }
    }
    if (!_batchNode && _texture != texture) {
        if (texture)
            texture->retain();
        if (_texture)
            _texture->release();
        _texture = texture;
        updateBlendFunc();
        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
            GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, _texture));
    }
}

void Sprite::setTexture(const std::string& filename)
{
    Texture2D* texture = _director->getTextureCache()->addImage(filename);
    setTexture(texture);
    _unflippedOffsetPositionFromCenter = Vec2::ZERO;
    setTextureRect(texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect::ZERO);
}

void Sprite::updateBlendFunc()
{
    if (!_texture || !_texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    } else {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        setOpacityModifyRGB(true);
    }
}

void Sprite::setGLProgram(GLProgram* glProgram)
{
    GLProgramCache* cache = GLProgramCache::getInstance();
    if (glProgram && _texture && _texture->hasEtcAlphaSource()
        && glProgram == cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP)) {
        glProgram = cache->getGLProgram(GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_COLOR_NO_MVP);
    }
    Node::setGLProgram(glProgram);
}

// ---- rectangle and geometry ----

void Sprite::setTextureRect(const Rect& rect)
{
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize)
{
    _rectRotated = rotated;
    Node::setContentSize(untrimmedSize);
    _untrimmedSize = untrimmedSize;
    setVertexRect(rect);
    updateStretchFactor();
    updatePoly();
}

void Sprite::setVertexRect(const Rect& rect)
{
    _rect = rect;
}

void Sprite::setContentSize(const Size& contentSize)
{
    Node::setContentSize(contentSize);
    updateStretchFactor();
    updatePoly();
}

void Sprite::setStretchEnabled(bool enabled)
{
    if (_stretchEnabled == enabled)
        return;
    _stretchEnabled = enabled;
    if (!enabled)
        setCenterRectNormalized(kWholeImage);
    updateStretchFactor();
    updatePoly();
}

void Sprite::updateStretchFactor()
{
    const Size& size = _contentSize;
    const Size& untrimmed = _untrimmedSize;
    const Size& rect = _rect.size;
    float x = 0;
    float y = 0;
    if (_numberOfSlices == 1) {
        x = size.width / untrimmed.width;
        y = size.height / untrimmed.height;
    } else {
        const Rect& c = _centerRectNormalized;
        const float fixedWidth = (untrimmed.width - rect.width) + c.origin.x * rect.width
            + (1 - c.origin.x - c.size.width) * rect.width;
        const float fixedHeight = (untrimmed.height - rect.height) + c.origin.y * rect.height
            + (1 - c.origin.y - c.size.height) * rect.height;
        x = (size.width - fixedWidth) / (c.size.width * rect.width);
        y = (size.height - fixedHeight) / (c.size.height * rect.height);
    }
    _stretchFactor = Vec2(clampFactor(x), clampFactor(y));
}

void Sprite::updatePoly()
{
    const Size& rectSize = _rect.size;
    if (_numberOfSlices == 1) {
        setTextureCoords(_rect, &_quad);
        Rect vertexRect;
        if (_stretchEnabled) {
            vertexRect = Rect(0, 0, rectSize.width * _stretchFactor.x, rectSize.height * _stretchFactor.y);
        } else {
            vertexRect = Rect((_contentSize.width - _untrimmedSize.width) / 2,
                (_contentSize.height - _untrimmedSize.height) / 2, rectSize.width, rectSize.height);
        }
        setVertexCoords(vertexRect, &_quad);
        _polyInfo.setQuad(&_quad);
        return;
    }

    const Rect& c = _centerRectNormalized;
    const float cx = c.origin.x;
    const float cy = c.origin.y;
    const float cw = c.size.width;
    const float ch = c.size.height;

    // Texture side: the nine source rectangles, in the order bottom row, middle row, top row.
    float x0s = cx, x1s = cx + cw, y0s = cy, y1s = cy + ch;
    float W = rectSize.width;
    float H = rectSize.height;
    if (_rectRotated) {
        x0s = cy;
        x1s = cy + ch;
        y0s = 1 - (cx + cw);
        y1s = 1 - cx;
        std::swap(W, H);
    }
    const float w0 = W * x0s;
    const float w1 = W * (x1s - x0s);
    const float w2 = W * (1 - x1s);
    const float h0 = H * y0s;
    const float h1 = H * (y1s - y0s);
    const float h2 = H * (1 - y1s);
    const float u0 = _rect.origin.x;
    const float u1 = u0 + w0;
    const float u2 = u1 + w1;
    const float vTop = _rect.origin.y;
    const float vMid = vTop + h2;
    const float vBottom = vMid + h1;
    Rect textureRects[9];
    if (!_rectRotated) {
        textureRects[0] = Rect(u0, vBottom, w0, h0);
        textureRects[1] = Rect(u1, vBottom, w1, h0);
        textureRects[2] = Rect(u2, vBottom, w2, h0);
        textureRects[3] = Rect(u0, vMid, w0, h1);
        textureRects[4] = Rect(u1, vMid, w1, h1);
        textureRects[5] = Rect(u2, vMid, w2, h1);
        textureRects[6] = Rect(u0, vTop, w0, h2);
        textureRects[7] = Rect(u1, vTop, w1, h2);
        textureRects[8] = Rect(u2, vTop, w2, h2);
    } else {
        textureRects[0] = Rect(u0, vTop, h2, w0);
        textureRects[1] = Rect(u0, vMid, h1, w0);
        textureRects[2] = Rect(u0, vBottom, h0, w0);
        textureRects[3] = Rect(u1, vTop, h2, w1);
        textureRects[4] = Rect(u1, vMid, h1, w1);
        textureRects[5] = Rect(u1, vBottom, h0, w1);
        textureRects[6] = Rect(u2, vTop, h2, w2);
        textureRects[7] = Rect(u2, vMid, h1, w2);
        textureRects[8] = Rect(u2, vBottom, h0, w2);
    }

    // Vertex side: fixed borders, stretched middle; borders that do not fit share the size.
    float left = rectSize.width * cx;
    const float middleWidth = rectSize.width * cw * _stretchFactor.x;
    float right = rectSize.width * (1 - cx - cw);
    float bottom = rectSize.height * cy;
    const float middleHeight = rectSize.height * ch * _stretchFactor.y;
    float top = rectSize.height * (1 - cy - ch);
    if (left + right > _contentSize.width) {
        left = _contentSize.width / 2;
        right = _contentSize.width / 2;
    }
    if (bottom + top > _contentSize.height) {
        bottom = _contentSize.height / 2;
        top = _contentSize.height / 2;
    }
    if (_flippedX)
        std::swap(left, right);
    if (_flippedY)
        std::swap(bottom, top);
    float columnX[3] = { 0, left, left + middleWidth };
    float rowY[3] = { 0, bottom, bottom + middleHeight };
    if (_flippedX)
        std::swap(columnX[0], columnX[2]);
    if (_flippedY)
        std::swap(rowY[0], rowY[2]);
    const float widths[3] = { left, middleWidth, right };
    const float heights[3] = { bottom, middleHeight, top };
    for (int i = 0; i < 9; ++i) {
        const int column = i % 3;
        const int row = i / 3;
        const Rect vertexRect(columnX[column], rowY[row], widths[column], heights[row]);
        setTextureCoords(textureRects[i], &_trianglesVertex[static_cast<size_t>(i)]);
        setVertexCoords(vertexRect, &_trianglesVertex[static_cast<size_t>(i)]);
    }
    _polyInfo.setQuads(_trianglesVertex.get(), 9);
}

void Sprite::setTextureCoords(const Rect& rect)
{
    setTextureCoords(rect, &_quad);
}

void Sprite::setTextureCoords(const Rect& rectInPoints, V3F_C4B_T2F_Quad* outQuad)
{
    Texture2D* texture = _batchNode && _textureAtlas ? _textureAtlas->getTexture() : _texture;
    if (!texture)
        return;
    const float factor = contentScaleFactor();
    const Rect rect(rectInPoints.origin.x * factor, rectInPoints.origin.y * factor,
        rectInPoints.size.width * factor, rectInPoints.size.height * factor);
    const auto atlasWidth = static_cast<float>(texture->getPixelsWide());
    const auto atlasHeight = static_cast<float>(texture->getPixelsHigh());
    float w = rect.size.width;
    float h = rect.size.height;
    if (_rectRotated)
        std::swap(w, h);
    float left = rect.origin.x / atlasWidth;
    float right = (rect.origin.x + w) / atlasWidth;
    float top = rect.origin.y / atlasHeight;
    float bottom = (rect.origin.y + h) / atlasHeight;
    // ETC pictures with alpha-in-RGB keep colour in the upper half and alpha in the lower.
    if (GLProgram::isAlphaInRGB() && texture->getPixelFormat() == Texture2D::PixelFormat::ETC) {
        top *= 2;
        bottom *= 2;
    }
    if (!_rectRotated) {
        if (_flippedX)
            std::swap(left, right);
        if (_flippedY)
            std::swap(top, bottom);
        outQuad->bl.texCoords = { left, bottom };
        outQuad->br.texCoords = { right, bottom };
        outQuad->tl.texCoords = { left, top };
        outQuad->tr.texCoords = { right, top };
    } else {
        if (_flippedX)
            std::swap(top, bottom);
        if (_flippedY)
            std::swap(left, right);
        outQuad->bl.texCoords = { left, top };
        outQuad->br.texCoords = { left, bottom };
        outQuad->tl.texCoords = { right, top };
        outQuad->tr.texCoords = { right, bottom };
    }
}

void Sprite::setVertexCoords(const Rect& rect, V3F_C4B_T2F_Quad* outQuad)
{
    float relX = _unflippedOffsetPositionFromCenter.x;
    float relY = _unflippedOffsetPositionFromCenter.y;
    if (_flippedX)
        relX = -relX;
    if (_flippedY)
        relY = -relY;
    _offsetPosition.x = (_untrimmedSize.width - _rect.size.width) / 2 + relX;
    _offsetPosition.y = (_untrimmedSize.height - _rect.size.height) / 2 + relY;
    // The trim offset follows the image: scaled with it when it is stretched, unscaled
    // when stretching is off and the image keeps its own size.
    if (_numberOfSlices == 1 && _stretchEnabled) {
        _offsetPosition.x *= _stretchFactor.x;
        _offsetPosition.y *= _stretchFactor.y;
    }
    if (_batchNode) {
        setDirty(true);
        return;
    }
    const float x1 = _offsetPosition.x + rect.origin.x;
    const float y1 = _offsetPosition.y + rect.origin.y;
    setQuadPositions(*outQuad, x1, y1, x1 + rect.size.width, y1 + rect.size.height);
}

// ---- nine-slice ----

void Sprite::setCenterRectNormalized(const Rect& rectTopLeft)
{
    const Rect rect(rectTopLeft.origin.x, 1 - rectTopLeft.origin.y - rectTopLeft.size.height,
        rectTopLeft.size.width, rectTopLeft.size.height);
    if (rect.equals(_centerRectNormalized))
        return;
    _centerRectNormalized = rect;
    if (rect.equals(kWholeImage)) {
        _numberOfSlices = 1;
        _trianglesVertex.reset();
    } else if (_numberOfSlices != 9) {
        _numberOfSlices = 9;
        _trianglesVertex = std::make_unique<V3F_C4B_T2F_Quad[]>(9);
        for (int i = 0; i < 9; ++i) {
            V3F_C4B_T2F_Quad& quad = _trianglesVertex[static_cast<size_t>(i)];
            quad.bl.colors = kOpaqueWhite;
            quad.br.colors = kOpaqueWhite;
            quad.tl.colors = kOpaqueWhite;
            quad.tr.colors = kOpaqueWhite;
        }
    }
    updateStretchFactor();
    updatePoly();
    updateColor();
}

Rect Sprite::getCenterRectNormalized() const
{
    const Rect& r = _centerRectNormalized;
    return { r.origin.x, 1 - r.origin.y - r.size.height, r.size.width, r.size.height };
}

void Sprite::setCenterRect(const Rect& rectInPoints)
{
    if (_untrimmedSize.equals(Size::ZERO))
        return;
    const Size& size = _rect.size;
    setCenterRectNormalized(Rect(rectInPoints.origin.x / size.width, rectInPoints.origin.y / size.height,
        rectInPoints.size.width / size.width, rectInPoints.size.height / size.height));
}

Rect Sprite::getCenterRect() const
{
    const Rect r = getCenterRectNormalized();
    const Size& size = _rect.size;
    return { r.origin.x * size.width, r.origin.y * size.height, r.size.width * size.width,
        r.size.height * size.height };
}

// ---- frames ----

void Sprite::setSpriteFrame(SpriteFrame* spriteFrame)
{
    if (!spriteFrame)
        return;
    if (spriteFrame != _spriteFrame) {
        spriteFrame->retain();
        if (_spriteFrame)
            _spriteFrame->release();
        _spriteFrame = spriteFrame;
    }
    _unflippedOffsetPositionFromCenter = spriteFrame->getOffset();
    Texture2D* texture = spriteFrame->getTexture();
    if (texture != _texture)
        setTexture(texture);
    _rectRotated = spriteFrame->isRotated();
    setTextureRect(spriteFrame->getRect(), spriteFrame->isRotated(), spriteFrame->getOriginalSize());
    if (spriteFrame->hasPolygonInfo())
        _polyInfo = spriteFrame->getPolygonInfo();
    if (spriteFrame->hasAnchorPoint())
        setAnchorPoint(spriteFrame->getAnchorPoint());
}

SpriteFrame* Sprite::getSpriteFrame() const
{
    if (_spriteFrame)
        return _spriteFrame;
    const float factor = contentScaleFactor();
    const Rect rectInPixels(_rect.origin.x * factor, _rect.origin.y * factor, _rect.size.width * factor,
        _rect.size.height * factor);
    return SpriteFrame::createWithTexture(_texture, rectInPixels, _rectRotated,
        _unflippedOffsetPositionFromCenter * factor, _untrimmedSize * factor);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const
{
    if (!frame)
        return false;
    const Texture2D* texture = frame->getTexture();
    const uint32_t frameName = texture ? texture->getName() : 0;
    const uint32_t ownName = _texture ? _texture->getName() : 0;
    return frame->getRect().equals(_rect) && frameName == ownName
        && frame->getOffset().equals(_unflippedOffsetPositionFromCenter);
}

// ---- flips ----

void Sprite::setFlippedX(bool flippedX)
{
    if (_flippedX == flippedX)
        return;
    _flippedX = flippedX;
    // Also while batched: the trim offset mirrors with the image.
    updatePoly();
    if (_batchNode)
        setDirty(true);
}

void Sprite::setFlippedY(bool flippedY)
{
    if (_flippedY == flippedY)
        return;
    _flippedY = flippedY;
    updatePoly();
    if (_batchNode)
        setDirty(true);
}

// ---- colour ----

void Sprite::setOpacityModifyRGB(bool modify)
{
    if (_opacityModifyRGB == modify)
        return;
    _opacityModifyRGB = modify;
    updateColor();
}

void Sprite::updateColor()
{
    Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_opacityModifyRGB) {
        color.r = static_cast<uint8_t>(color.r * _displayedOpacity / 255);
        color.g = static_cast<uint8_t>(color.g * _displayedOpacity / 255);
        color.b = static_cast<uint8_t>(color.b * _displayedOpacity / 255);
    }
    for (int i = 0; i < _polyInfo.triangles.vertCount; ++i)
        _polyInfo.triangles.verts[i].colors = color;
    if (_batchNode) {
        if (_atlasIndex != INDEX_NOT_INITIALIZED && _textureAtlas)
            _textureAtlas->updateQuad(&_quad, _atlasIndex);
        else
            setDirty(true);
    }
}

// ---- drawing ----

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!_texture)
        return;
    Camera* visiting = Camera::getVisitingCamera();
    Camera* defaultCamera = Camera::getDefaultCamera();
    const bool unchanged = visiting == defaultCamera && !(flags & FLAGS_TRANSFORM_DIRTY)
        && !(visiting && visiting->isViewProjectionUpdated());
    if (!unchanged)
        _insideBounds = renderer->checkVisibility(transform, _contentSize);
    if (!_insideBounds)
        return;
    _trianglesCommand.init(
        _globalZOrder, _texture, getGLProgramState(), _blendFunc, _polyInfo.triangles, transform, flags);
    renderer->addCommand(&_trianglesCommand);
}

// ---- placement ----

void Sprite::markPlacementDirty()
{
    if (_recursiveDirty)
        return;
    _recursiveDirty = true;
    setDirty(true);
    if (!_children.empty())
        setDirtyRecursively(true);
}

void Sprite::setDirtyRecursively(bool value)
{
    _recursiveDirty = value;
    setDirty(value);
    for (Node* child : _children) {
        if (auto* sprite = dynamic_cast<Sprite*>(child))
            sprite->setDirtyRecursively(true);
    }
}

void Sprite::setScaleX(float scaleX)
{
    Node::setScaleX(scaleX);
    markPlacementDirty();
}

void Sprite::setScaleY(float scaleY)
{
    Node::setScaleY(scaleY);
    markPlacementDirty();
}

void Sprite::setScale(float scaleX, float scaleY)
{
    Node::setScale(scaleX, scaleY);
    markPlacementDirty();
}

void Sprite::setScale(float scale)
{
    Node::setScale(scale);
    markPlacementDirty();
}

void Sprite::setPosition(float x, float y)
{
    Node::setPosition(x, y);
    markPlacementDirty();
}

void Sprite::setPosition(const Vec2& position)
{
    Node::setPosition(position);
    markPlacementDirty();
}

void Sprite::setPositionZ(float positionZ)
{
    Node::setPositionZ(positionZ);
    markPlacementDirty();
}

void Sprite::setSkewX(float skewX)
{
    Node::setSkewX(skewX);
    markPlacementDirty();
}

void Sprite::setSkewY(float skewY)
{
    Node::setSkewY(skewY);
    markPlacementDirty();
}

void Sprite::setAnchorPoint(const Vec2& anchorPoint)
{
    Node::setAnchorPoint(anchorPoint);
    markPlacementDirty();
}

void Sprite::setVisible(bool visible)
{
    Node::setVisible(visible);
    markPlacementDirty();
}

void Sprite::setRotation(float rotation)
{
    Node::setRotation(rotation);
    markPlacementDirty();
}

void Sprite::setRotationSkewX(float rotationX)
{
    Node::setRotationSkewX(rotationX);
    markPlacementDirty();
}

void Sprite::setRotationSkewY(float rotationY)
{
    Node::setRotationSkewY(rotationY);
    markPlacementDirty();
}

void Sprite::setIgnoreAnchorPointForPosition(bool ignore)
{
    Node::setIgnoreAnchorPointForPosition(ignore);
}

// ---- batch node ----

void Sprite::setBatchNode(SpriteBatchNode* batchNode)
{
    _batchNode = batchNode;
    if (!batchNode) {
        _atlasIndex = INDEX_NOT_INITIALIZED;
        _textureAtlas = nullptr;
        _recursiveDirty = false;
        setDirty(false);
        const float x1 = _offsetPosition.x;
        const float y1 = _offsetPosition.y;
        setQuadPositions(_quad, x1, y1, x1 + _rect.size.width, y1 + _rect.size.height);
    } else {
        _transformToBatch = Mat4::IDENTITY;
        _textureAtlas = batchNode->getTextureAtlas();
    }
}

void Sprite::updateTransform()
{
    if (isDirty()) {
        auto* parentSprite = dynamic_cast<Sprite*>(_parent);
        const bool parentIsBatchRoot = !_parent || _parent == _batchNode;
        if (!_visible || (!parentIsBatchRoot && parentSprite && parentSprite->_shouldBeHidden)) {
            _quad.br.vertices = Vec3();
            _quad.tl.vertices = Vec3();
            _quad.tr.vertices = Vec3();
            _quad.bl.vertices = Vec3();
            _shouldBeHidden = true;
        } else {
            _shouldBeHidden = false;
            if (parentIsBatchRoot || !parentSprite)
                _transformToBatch = getNodeToParentTransform();
            else
                _transformToBatch = parentSprite->_transformToBatch * getNodeToParentTransform();

            const float x1 = _offsetPosition.x;
            const float y1 = _offsetPosition.y;
            const float x2 = x1 + _rect.size.width;
            const float y2 = y1 + _rect.size.height;
            const float* m = _transformToBatch.m;
            const auto apply = [m, this](float x, float y) {
                return Vec3(x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13], _positionZ);
            };
            _quad.bl.vertices = apply(x1, y1);
            _quad.br.vertices = apply(x2, y1);
            _quad.tr.vertices = apply(x2, y2);
            _quad.tl.vertices = apply(x1, y2);
            setTextureCoords(_rect);
        }
        if (_textureAtlas && _atlasIndex != INDEX_NOT_INITIALIZED)
            _textureAtlas->updateQuad(&_quad, _atlasIndex);
        _recursiveDirty = false;
        setDirty(false);
    }
    Node::updateTransform();
}

// ---- children ----

void Sprite::addChild(Node* child, float localZOrder, int tag)
{
    if (!child)
        return;
    if (_batchNode) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        if (!sprite || !_batchNode->acceptsSprite(sprite))
            return;
        _batchNode->appendChild(sprite);
        if (!_reorderChildDirty)
            setReorderChildDirtyRecursively();
    }
    Node::addChild(child, localZOrder, tag);
}

void Sprite::addChild(Node* child, float localZOrder, const std::string& name)
{
    if (!child)
        return;
    if (_batchNode) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        if (!sprite || !_batchNode->acceptsSprite(sprite))
            return;
        _batchNode->appendChild(sprite);
        if (!_reorderChildDirty)
            setReorderChildDirtyRecursively();
    }
    Node::addChild(child, localZOrder, name);
}

void Sprite::removeChild(Node* child, bool cleanup)
{
    if (_batchNode && child && _children.getIndex(child) != -1) {
        if (auto* sprite = dynamic_cast<Sprite*>(child))
            _batchNode->removeSpriteFromAtlas(sprite);
    }
    Node::removeChild(child, cleanup);
}

void Sprite::removeAllChildrenWithCleanup(bool cleanup)
{
    if (_batchNode) {
        for (Node* child : _children) {
            if (auto* sprite = dynamic_cast<Sprite*>(child))
                _batchNode->removeSpriteFromAtlas(sprite);
        }
    }
    Node::removeAllChildrenWithCleanup(cleanup);
}

void Sprite::reorderChild(Node* child, float localZOrder)
{
    if (!child)
        return;
    if (_batchNode && !_reorderChildDirty) {
        setReorderChildDirtyRecursively();
        _batchNode->reorderBatch(true);
    }
    Node::reorderChild(child, localZOrder);
}

void Sprite::setReorderChildDirtyRecursively()
{
    if (_reorderChildDirty)
        return;
    _reorderChildDirty = true;
    for (Node* node = _parent; node && node != _batchNode; node = node->getParent()) {
        auto* sprite = dynamic_cast<Sprite*>(node);
        if (!sprite)
            break;
        sprite->setReorderChildDirtyRecursively();
    }
}

void Sprite::sortAllChildren()
{
    if (!_reorderChildDirty)
        return;
    Node::sortAllChildren();
    if (_batchNode) {
        for (Node* child : _children)
            child->sortAllChildren();
    }
}

// ---- lookups through the caches ----

Sprite* Sprite::createWithSpriteFrameName(const std::string& spriteFrameName)
{
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName));
}

Sprite* Sprite::createFromPlist(const std::string& plist, const std::string& frameName)
{
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
    return createWithSpriteFrameName(frameName);
}

bool Sprite::initWithSpriteFrameName(const std::string& spriteFrameName)
{
    if (spriteFrameName.empty())
        return false;
    _fileName = spriteFrameName;
    _fileType = 1;
    return initWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName));
}

bool Sprite::initFromPlist(const std::string& plist, const std::string& frameName)
{
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
    return initWithSpriteFrameName(frameName);
}

void Sprite::setSpriteFrame(const std::string& spriteFrameName)
{
    if (spriteFrameName.empty())
        return;
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName));
}

void Sprite::setDisplayFrameWithAnimationName(const std::string& animationName, ssize_t frameIndex)
{
    if (animationName.empty())
        return;
    const Animation* animation = AnimationCache::getInstance()->getAnimation(animationName);
    if (!animation || frameIndex < 0 || static_cast<size_t>(frameIndex) >= animation->getFrames().size())
        return;
    const AnimationFrame* frame = animation->getFrames().at(static_cast<size_t>(frameIndex));
    if (frame)
        setSpriteFrame(frame->getSpriteFrame());
}

} // namespace kiln
