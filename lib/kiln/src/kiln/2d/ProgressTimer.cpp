#include "kiln/2d/ProgressTimer.h"

#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/renderer/GLApi.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Texture2D.h"

#include <algorithm>
#include <cfloat>
#include <cstddef>

namespace kiln {

namespace {

constexpr int kProgressTextureCoordsCount = 4;
// Corners clockwise from the top right, two bits (x, y) each.
constexpr unsigned kProgressTextureCoords = 0x4b;
constexpr GLsizei kStride = static_cast<GLsizei>(sizeof(V2F_C4B_T2F));

Vec2 lerp(const Vec2& a, const Vec2& b, float t)
{
    return a * (1.0f - t) + b * t;
}

} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite)
{
    return createAutoreleased(
        new ProgressTimer(), [sprite](ProgressTimer* timer) { return timer->initWithSprite(sprite); });
}

ProgressTimer::~ProgressTimer()
{
    if (_sprite)
        _sprite->release();
}

bool ProgressTimer::initWithSprite(Sprite* sprite)
{
    setPercentage(0.0f);
    freeVertexData();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _type = RADIAL;
    _reverseDirection = false;
    setMidpoint(Vec2(0.5f, 0.5f));
    setBarChangeRate(Vec2(1, 1));
    setSprite(sprite);
    Texture2D* texture = sprite ? sprite->getTexture() : nullptr;
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, texture));
    return true;
}

void ProgressTimer::freeVertexData()
{
    _vertexData.reset();
    _vertexDataCount = 0;
}

void ProgressTimer::allocateVertexData(int count)
{
    _vertexData = std::make_unique<V2F_C4B_T2F[]>(static_cast<size_t>(count));
    _vertexDataCount = count;
}

void ProgressTimer::setPercentage(float percentage)
{
    if (_percentage == percentage)
        return;
    _percentage = std::clamp(percentage, 0.0f, 100.0f);
    updateProgress();
}

void ProgressTimer::setSprite(Sprite* sprite)
{
    if (_sprite == sprite)
        return;
    if (sprite)
        sprite->retain();
    if (_sprite)
        _sprite->release();
    _sprite = sprite;
    setContentSize(_sprite ? _sprite->getContentSize() : Size());
    if (_vertexData) {
        freeVertexData();
        updateProgress();
    }
}

void ProgressTimer::setType(Type type)
{
    if (type == _type)
        return;
    freeVertexData();
    _type = type;
}

void ProgressTimer::setReverseDirection(bool reverse)
{
    if (reverse == _reverseDirection)
        return;
    _reverseDirection = reverse;
    freeVertexData();
}

void ProgressTimer::setMidpoint(const Vec2& point)
{
    _midpoint = point.getClampPoint(Vec2(0, 0), Vec2(1, 1));
}

void ProgressTimer::setAnchorPoint(const Vec2& anchorPoint)
{
    Node::setAnchorPoint(anchorPoint);
}

uint8_t ProgressTimer::getOpacity() const
{
    return _sprite ? _sprite->getOpacity() : Node::getOpacity();
}

void ProgressTimer::setOpacity(uint8_t opacity)
{
    if (_sprite)
        _sprite->setOpacity(opacity);
    updateColor();
}

const Color3B& ProgressTimer::getColor() const
{
    return _sprite ? _sprite->getColor() : Node::getColor();
}

void ProgressTimer::setColor(const Color3B& color)
{
    if (_sprite)
        _sprite->setColor(color);
    updateColor();
}

void ProgressTimer::updateColor()
{
    if (!_sprite || !_vertexData)
        return;
    const Color4B color = _sprite->getQuad().tl.colors;
    for (int i = 0; i < _vertexDataCount; ++i)
        _vertexData[i].colors = color;
}

Vec2 ProgressTimer::textureCoordFromAlphaPoint(Vec2 alpha) const
{
    const V3F_C4B_T2F_Quad& quad = _sprite->getQuad();
    const Vec2 min(quad.bl.texCoords.u, quad.bl.texCoords.v);
    const Vec2 max(quad.tr.texCoords.u, quad.tr.texCoords.v);
    // A rotated frame stores its texture coordinates turned a quarter.
    if (_sprite->isTextureRectRotated())
        std::swap(alpha.x, alpha.y);
    return Vec2(min.x * (1.0f - alpha.x) + max.x * alpha.x, min.y * (1.0f - alpha.y) + max.y * alpha.y);
}

Vec2 ProgressTimer::vertexFromAlphaPoint(const Vec2& alpha) const
{
    const V3F_C4B_T2F_Quad& quad = _sprite->getQuad();
    const Vec2 min(quad.bl.vertices.x, quad.bl.vertices.y);
    const Vec2 max(quad.tr.vertices.x, quad.tr.vertices.y);
    return Vec2(min.x * (1.0f - alpha.x) + max.x * alpha.x, min.y * (1.0f - alpha.y) + max.y * alpha.y);
}

void ProgressTimer::setVertex(int index, const Vec2& alpha)
{
    const Vec2 tex = textureCoordFromAlphaPoint(alpha);
    _vertexData[index].texCoords = tex;
    _vertexData[index].vertices = vertexFromAlphaPoint(alpha);
}

Vec2 ProgressTimer::boundaryTexCoord(int index) const
{
    if (index < 0 || index >= kProgressTextureCoordsCount)
        return Vec2();
    if (_reverseDirection) {
        return Vec2(static_cast<float>((kProgressTextureCoords >> (7 - (index << 1))) & 1),
            static_cast<float>((kProgressTextureCoords >> (7 - ((index << 1) + 1))) & 1));
    }
    return Vec2(static_cast<float>((kProgressTextureCoords >> ((index << 1) + 1)) & 1),
        static_cast<float>((kProgressTextureCoords >> (index << 1)) & 1));
}

void ProgressTimer::updateProgress()
{
    ++_rebuildCount;
    if (_type == RADIAL)
        updateRadial();
    else
        updateBar();
}

void ProgressTimer::updateRadial()
{
    if (!_sprite)
        return;
    const float alpha = _percentage / 100.0f;
    const float angle = 2.0f * 3.14159265f * (_reverseDirection ? alpha : 1.0f - alpha);
    const Vec2 topMid(_midpoint.x, 1.0f);
    const Vec2 percentagePt = topMid.rotateByAngle(_midpoint, angle);

    int index = 0;
    Vec2 hit;
    if (alpha == 0.0f) {
        hit = topMid;
        index = 0;
    } else if (alpha == 1.0f) {
        hit = topMid;
        index = 4;
    } else {
        float minT = FLT_MAX;
        for (int i = 0; i <= kProgressTextureCoordsCount; ++i) {
            const int pIndex = (i + (kProgressTextureCoordsCount - 1)) % kProgressTextureCoordsCount;
            Vec2 edgeA = boundaryTexCoord(i % kProgressTextureCoordsCount);
            Vec2 edgeB = boundaryTexCoord(pIndex);
            // The top edge is split at twelve o'clock: its halves are the first and last edge.
            if (i == 0)
                edgeB = lerp(edgeA, edgeB, 1.0f - _midpoint.x);
            else if (i == 4)
                edgeA = lerp(edgeA, edgeB, 1.0f - _midpoint.x);
            float s = 0.0f;
            float t = 0.0f;
            if (!Vec2::isLineIntersect(edgeA, edgeB, _midpoint, percentagePt, &s, &t))
                continue;
            if ((i == 0 || i == 4) && !(0.0f <= s && s <= 1.0f))
                continue;
            if (t >= 0.0f && t < minT) {
                minT = t;
                index = i;
            }
        }
        hit = _midpoint + (percentagePt - _midpoint) * minT;
    }

    bool sameIndexCount = true;
    if (_vertexDataCount != index + 3) {
        sameIndexCount = false;
        freeVertexData();
    }
    if (!_vertexData)
        allocateVertexData(index + 3);
    updateColor();

    if (!sameIndexCount) {
        setVertex(0, _midpoint);
        setVertex(1, topMid);
        for (int i = 0; i < index; ++i)
            setVertex(i + 2, boundaryTexCoord(i));
    }
    setVertex(_vertexDataCount - 1, hit);
}

void ProgressTimer::updateBar()
{
    if (!_sprite)
        return;
    const float alpha = _percentage / 100.0f;
    const Vec2 offset = Vec2((1.0f - _barChangeRate.x) + alpha * _barChangeRate.x,
                            (1.0f - _barChangeRate.y) + alpha * _barChangeRate.y)
        * 0.5f;
    Vec2 min = _midpoint - offset;
    Vec2 max = _midpoint + offset;
    if (min.x < 0.0f) {
        max.x += -min.x;
        min.x = 0.0f;
    }
    if (max.x > 1.0f) {
        min.x -= max.x - 1.0f;
        max.x = 1.0f;
    }
    if (min.y < 0.0f) {
        max.y += -min.y;
        min.y = 0.0f;
    }
    if (max.y > 1.0f) {
        min.y -= max.y - 1.0f;
        max.y = 1.0f;
    }

    if (!_reverseDirection) {
        if (!_vertexData)
            allocateVertexData(4);
        setVertex(0, Vec2(min.x, max.y));
        setVertex(1, Vec2(min.x, min.y));
        setVertex(2, Vec2(max.x, max.y));
        setVertex(3, Vec2(max.x, min.y));
    } else {
        if (!_vertexData) {
            allocateVertexData(8);
            setVertex(0, Vec2(0, 1));
            setVertex(1, Vec2(0, 0));
            setVertex(6, Vec2(1, 1));
            setVertex(7, Vec2(1, 0));
        }
        setVertex(2, Vec2(min.x, max.y));
        setVertex(3, Vec2(min.x, min.y));
        setVertex(4, Vec2(max.x, max.y));
        setVertex(5, Vec2(max.x, min.y));
    }
    updateColor();
}

void ProgressTimer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    // A sprite without a texture has nothing to show.
    if (!_vertexData || !_sprite || !_sprite->getTexture())
        return;
    _customCommand.init(_globalZOrder, transform, flags);
    _customCommand.func = [this, transform, flags] { onDraw(transform, flags); };
    renderer->addCommand(&_customCommand);
}

void ProgressTimer::onDraw(const Mat4& transform, uint32_t)
{
    GLProgramState* state = getGLProgramState();
    if (!state || !_vertexData || !_sprite)
        return;
    state->apply(transform);
    const BlendFunc& blend = _sprite->getBlendFunc();
    GL::blendFunc(blend.src, blend.dst);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    GL::bindTexture2D(_sprite->getTexture());

    gl().bindBuffer(GL_ARRAY_BUFFER, 0);
    const auto* base = reinterpret_cast<const unsigned char*>(_vertexData.get());
    gl().vertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, kStride,
        base + offsetof(V2F_C4B_T2F, vertices));
    gl().vertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
        base + offsetof(V2F_C4B_T2F, colors));
    gl().vertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, kStride,
        base + offsetof(V2F_C4B_T2F, texCoords));

    Renderer* renderer = Director::getInstance()->getRenderer();
    if (_type == RADIAL) {
        gl().drawArrays(GL_TRIANGLE_FAN, 0, _vertexDataCount);
        renderer->addDrawnBatches(1);
    } else if (!_reverseDirection) {
        gl().drawArrays(GL_TRIANGLE_STRIP, 0, _vertexDataCount);
        renderer->addDrawnBatches(1);
    } else {
        gl().drawArrays(GL_TRIANGLE_STRIP, 0, _vertexDataCount / 2);
        gl().drawArrays(GL_TRIANGLE_STRIP, 4, _vertexDataCount / 2);
        renderer->addDrawnBatches(2);
    }
    renderer->addDrawnVertices(static_cast<size_t>(_vertexDataCount));
}

} // namespace kiln
