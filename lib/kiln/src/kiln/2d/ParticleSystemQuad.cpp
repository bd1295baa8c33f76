#include "kiln/2d/ParticleSystemQuad.h"

#include "kiln/base/Director.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/GLApi.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Texture2D.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace kiln {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// A 0..255 colour channel, truncated; values outside (from rounding, or NaN read from an
// effect file) are held at the nearest end instead of wrapping.
GLubyte channel(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<GLubyte>(static_cast<int>(value));
}

} // namespace

ParticleSystemQuad* ParticleSystemQuad::create()
{
    return createAutoreleased(
        new ParticleSystemQuad(), [](ParticleSystemQuad* system) { return system->init(); });
}

ParticleSystemQuad* ParticleSystemQuad::create(const ValueMap& dictionary)
{
    return createAutoreleased(new ParticleSystemQuad(),
        [&dictionary](ParticleSystemQuad* system) { return system->initWithDictionary(dictionary); });
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile)
{
    const ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(plistFile);
    if (dictionary.empty())
        return nullptr;
    return create(dictionary);
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int numberOfParticles)
{
    return createAutoreleased(new ParticleSystemQuad(), [numberOfParticles](ParticleSystemQuad* system) {
        return system->initWithTotalParticles(numberOfParticles);
    });
}

ParticleSystemQuad::~ParticleSystemQuad()
{
    freeMemory();
    deleteBuffers();
}

std::string ParticleSystemQuad::getDescription() const
{
    return fmt::format("<ParticleSystemQuad | Tag = {}, Total Particles = {}>", _tag, _totalParticles);
}

bool ParticleSystemQuad::initWithTotalParticles(int numberOfParticles)
{
    if (!ParticleSystem::initWithTotalParticles(numberOfParticles))
        return false;
    if (!allocMemory())
        return false;
    initIndices();
    setupVBO();
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    return true;
}

void ParticleSystemQuad::freeMemory()
{
    std::free(_quads);
    std::free(_indices);
    _quads = nullptr;
    _indices = nullptr;
}

bool ParticleSystemQuad::allocMemory()
{
    freeMemory();
    const size_t count = static_cast<size_t>(_totalParticles);
    _quads = static_cast<V3F_C4B_T2F_Quad*>(std::calloc(count, sizeof(V3F_C4B_T2F_Quad)));
    _indices = static_cast<GLushort*>(std::calloc(count * 6, sizeof(GLushort)));
    if (!_quads || !_indices) {
        freeMemory();
        return false;
    }
    return true;
}

void ParticleSystemQuad::initIndices()
{
    for (int i = 0; i < _totalParticles; ++i) {
        const auto base = static_cast<GLushort>(i * 4);
        GLushort* index = _indices + i * 6;
        index[0] = base;
        index[1] = static_cast<GLushort>(base + 1);
        index[2] = static_cast<GLushort>(base + 2);
        index[3] = static_cast<GLushort>(base + 3);
        index[4] = static_cast<GLushort>(base + 2);
        index[5] = static_cast<GLushort>(base + 1);
    }
}

void ParticleSystemQuad::deleteBuffers()
{
    if (_buffersVBO[0] || _buffersVBO[1]) {
        gl().deleteBuffers(2, _buffersVBO);
        _buffersVBO[0] = _buffersVBO[1] = 0;
    }
}

void ParticleSystemQuad::setupVBO()
{
    deleteBuffers();
    gl().genBuffers(2, _buffersVBO);
    gl().bindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    gl().bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V3F_C4B_T2F_Quad) * _totalParticles),
        _quads, GL_DYNAMIC_DRAW);
    gl().bindBuffer(GL_ARRAY_BUFFER, 0);
    gl().bindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    gl().bufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(GLushort) * _totalParticles * 6),
        _indices, GL_STATIC_DRAW);
    gl().bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void ParticleSystemQuad::postStep()
{
    gl().bindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    gl().bufferSubData(
        GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sizeof(V3F_C4B_T2F_Quad) * _totalParticles), _quads);
    gl().bindBuffer(GL_ARRAY_BUFFER, 0);
}

void ParticleSystemQuad::setTotalParticles(int totalParticles)
{
    if (totalParticles <= 0 || totalParticles > MAX_PARTICLES)
        return;
    if (totalParticles > _allocatedParticles) {
        if (!_particleData.init(totalParticles)) {
            // Keep a usable system: the old capacity again.
            _particleData.init(_allocatedParticles);
            _particleCount = 0;
            return;
        }
        const size_t count = static_cast<size_t>(totalParticles);
        auto* quads = static_cast<V3F_C4B_T2F_Quad*>(std::calloc(count, sizeof(V3F_C4B_T2F_Quad)));
        auto* indices = static_cast<GLushort*>(std::calloc(count * 6, sizeof(GLushort)));
        if (!quads || !indices) {
            std::free(quads);
            std::free(indices);
            return;
        }
        freeMemory();
        _quads = quads;
        _indices = indices;
        _allocatedParticles = totalParticles;
        _totalParticles = totalParticles;
        _particleCount = 0;
        initIndices();
        setupVBO();
        updateTexCoords();
    } else {
        _totalParticles = totalParticles;
    }
    resetSystem();
}

void ParticleSystemQuad::setTexture(Texture2D* texture)
{
    const Size size = texture ? texture->getContentSize() : Size();
    setTextureWithRect(texture, Rect(0, 0, size.width, size.height));
}

void ParticleSystemQuad::setTextureWithRect(Texture2D* texture, const Rect& rect)
{
    if (!_texture || !texture || texture->getName() != _texture->getName())
        ParticleSystem::setTexture(texture);
    initTexCoordsWithRect(rect);
}

void ParticleSystemQuad::updateTexCoords()
{
    if (_texture) {
        const Size size = _texture->getContentSize();
        initTexCoordsWithRect(Rect(0, 0, size.width, size.height));
    }
}

void ParticleSystemQuad::initTexCoordsWithRect(const Rect& pointRect)
{
    Director* director = Director::getInstanceIfExists();
    const float scale = director ? director->getContentScaleFactor() : 1.0f;
    const Rect rect(pointRect.origin.x * scale, pointRect.origin.y * scale, pointRect.size.width * scale,
        pointRect.size.height * scale);
    float wide = rect.size.width;
    float high = rect.size.height;
    if (_texture) {
        wide = static_cast<float>(_texture->getPixelsWide());
        high = static_cast<float>(_texture->getPixelsHigh());
    }
    if (wide <= 0.0f || high <= 0.0f || !_quads)
        return;
    const float left = rect.origin.x / wide;
    const float bottom = rect.origin.y / high + rect.size.height / high;
    const float right = left + rect.size.width / wide;
    const float top = rect.origin.y / high;
    for (int i = 0; i < _totalParticles; ++i) {
        _quads[i].bl.texCoords = { left, bottom };
        _quads[i].br.texCoords = { right, bottom };
        _quads[i].tl.texCoords = { left, top };
        _quads[i].tr.texCoords = { right, top };
    }
}

void ParticleSystemQuad::updateParticleQuads()
{
    if (_particleCount <= 0)
        return;
    const ParticleData& p = _particleData;
    Vec2 current;
    if (_positionType == static_cast<int32_t>(PositionType::FREE))
        current = convertToWorldSpace(Vec2::ZERO);
    else if (_positionType == static_cast<int32_t>(PositionType::RELATIVE))
        current = _position;

    const Mat4 worldToNode = _positionType == static_cast<int32_t>(PositionType::FREE)
        ? getWorldToNodeTransform()
        : Mat4::IDENTITY;
    auto toNode = [&worldToNode](float x, float y) {
        Vec3 point(x, y, 0);
        worldToNode.transformPoint(&point);
        return Vec2(point.x, point.y);
    };
    const Vec2 p1 = toNode(current.x, current.y);

    for (int i = 0; i < _particleCount; ++i) {
        Vec2 centre(p.posx[i], p.posy[i]);
        if (_positionType == static_cast<int32_t>(PositionType::FREE)) {
            centre = centre - (p1 - toNode(p.startPosX[i], p.startPosY[i]));
        } else if (_positionType == static_cast<int32_t>(PositionType::RELATIVE)) {
            centre = Vec2(centre.x - (current.x - p.startPosX[i]), centre.y - (current.y - p.startPosY[i]));
        }
        const float half = p.size[i] * 0.5f;
        const float r = -p.rotation[i] * kDegreesToRadians;
        const float c = std::cos(r);
        const float s = std::sin(r);
        auto corner = [&](float dx, float dy) {
            return Vec3(dx * c - dy * s + centre.x, dx * s + dy * c + centre.y, 0);
        };
        V3F_C4B_T2F_Quad& quad = _quads[i];
        quad.bl.vertices = corner(-half, -half);
        quad.br.vertices = corner(half, -half);
        quad.tr.vertices = corner(half, half);
        quad.tl.vertices = corner(-half, half);
    }

    for (int i = 0; i < _particleCount; ++i) {
        const float a = p.colorA[i];
        const float m = _opacityModifyRGB ? a : 1.0f;
        const Color4B color(channel(p.colorR[i] * m * 255.0f), channel(p.colorG[i] * m * 255.0f),
            channel(p.colorB[i] * m * 255.0f), channel(a * 255.0f));
        V3F_C4B_T2F_Quad& quad = _quads[i];
        quad.bl.colors = color;
        quad.br.colors = color;
        quad.tl.colors = color;
        quad.tr.colors = color;
    }
}

void ParticleSystemQuad::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (_particleCount <= 0 || !_texture)
        return;
    _quadCommand.init(
        _globalZOrder, _texture, getGLProgramState(), _blendFunc, _quads, _particleCount, transform, flags);
    renderer->addCommand(&_quadCommand);
}

} // namespace kiln
