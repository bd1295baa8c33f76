#include "kiln/2d/ParticleSystem.h"

#include "kiln/base/Base64.h"
#include "kiln/base/Director.h"
#include "kiln/base/ZipUtils.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace kiln {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;

// The per-batch generator: a 32-bit linear congruential sequence whose values, in
// [-1, 1) with steps of 1/16384, come from the top mantissa bits of a float in [2, 4).
class BatchRandom {
public:
    explicit BatchRandom(uint32_t seed)
        : _seed(seed)
    {
    }
    float next()
    {
        _seed = _seed * 134775813u + 1u;
        const uint32_t bits = ((_seed & 0x7FFFu) << 8) | 0x40000000u;
        return std::bit_cast<float>(bits) - 3.0f;
    }

private:
    uint32_t _seed;
};

template <typename T> bool allocate(T*& array, int count)
{
    array = static_cast<T*>(std::calloc(static_cast<size_t>(count), sizeof(T)));
    return array != nullptr;
}

template <typename T> void freeArray(T*& array)
{
    std::free(array);
    array = nullptr;
}

struct FreeDeleter {
    void operator()(unsigned char* block) const { std::free(block); }
};
using Block = std::unique_ptr<unsigned char, FreeDeleter>;

// Reads without inserting: an absent key is an empty Value (0, false, "").
const Value& lookup(const ValueMap& dictionary, const char* key)
{
    static const Value empty;
    auto it = dictionary.find(key);
    return it == dictionary.end() ? empty : it->second;
}

} // namespace

// ---- ParticleData ----

bool ParticleData::init(int count)
{
    release();
    if (count <= 0)
        return false;
    maxCount = count;
    const bool ok = allocate(posx, count) && allocate(posy, count) && allocate(startPosX, count)
        && allocate(startPosY, count) && allocate(colorR, count) && allocate(colorG, count)
        && allocate(colorB, count) && allocate(colorA, count) && allocate(deltaColorR, count)
        && allocate(deltaColorG, count) && allocate(deltaColorB, count) && allocate(deltaColorA, count)
        && allocate(size, count) && allocate(deltaSize, count) && allocate(rotation, count)
        && allocate(deltaRotation, count) && allocate(timeToLive, count) && allocate(atlasIndex, count)
        && allocate(dirX, count) && allocate(dirY, count) && allocate(radialAccel, count)
        && allocate(tangentialAccel, count) && allocate(angle, count) && allocate(degreesPerSecond, count)
        && allocate(radius, count) && allocate(deltaRadius, count);
    if (!ok)
        release();
    return ok;
}

void ParticleData::release()
{
    freeArray(posx);
    freeArray(posy);
    freeArray(startPosX);
    freeArray(startPosY);
    freeArray(colorR);
    freeArray(colorG);
    freeArray(colorB);
    freeArray(colorA);
    freeArray(deltaColorR);
    freeArray(deltaColorG);
    freeArray(deltaColorB);
    freeArray(deltaColorA);
    freeArray(size);
    freeArray(deltaSize);
    freeArray(rotation);
    freeArray(deltaRotation);
    freeArray(timeToLive);
    freeArray(atlasIndex);
    freeArray(dirX);
    freeArray(dirY);
    freeArray(radialAccel);
    freeArray(tangentialAccel);
    freeArray(angle);
    freeArray(degreesPerSecond);
    freeArray(radius);
    freeArray(deltaRadius);
    maxCount = 0;
}

void ParticleData::copyParticle(int to, int from)
{
    posx[to] = posx[from];
    posy[to] = posy[from];
    startPosX[to] = startPosX[from];
    startPosY[to] = startPosY[from];
    colorR[to] = colorR[from];
    colorG[to] = colorG[from];
    colorB[to] = colorB[from];
    colorA[to] = colorA[from];
    deltaColorR[to] = deltaColorR[from];
    deltaColorG[to] = deltaColorG[from];
    deltaColorB[to] = deltaColorB[from];
    deltaColorA[to] = deltaColorA[from];
    size[to] = size[from];
    deltaSize[to] = deltaSize[from];
    rotation[to] = rotation[from];
    deltaRotation[to] = deltaRotation[from];
    timeToLive[to] = timeToLive[from];
    atlasIndex[to] = atlasIndex[from];
    dirX[to] = dirX[from];
    dirY[to] = dirY[from];
    radialAccel[to] = radialAccel[from];
    tangentialAccel[to] = tangentialAccel[from];
    angle[to] = angle[from];
    degreesPerSecond[to] = degreesPerSecond[from];
    radius[to] = radius[from];
    deltaRadius[to] = deltaRadius[from];
}

// ---- ParticleSystem ----

ParticleSystem::ParticleSystem()
    : _seedSource(std::random_device {}())
{
}

ParticleSystem::~ParticleSystem()
{
    _particleData.release();
    if (_texture)
        _texture->release();
}

bool ParticleSystem::init()
{
    return initWithTotalParticles(150);
}

bool ParticleSystem::initWithTotalParticles(int numberOfParticles)
{
    if (numberOfParticles <= 0 || numberOfParticles > MAX_PARTICLES)
        return false;
    _totalParticles = numberOfParticles;
    _particleData.release();
    if (!_particleData.init(numberOfParticles))
        return false;
    _allocatedParticles = numberOfParticles;
    _isActive = true;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    _positionType = static_cast<int32_t>(PositionType::FREE);
    _emitterMode = static_cast<int32_t>(Mode::GRAVITY);
    _isAutoRemoveOnFinish = false;
    _transformSystemDirty = false;
    return true;
}

void ParticleSystem::setTotalParticles(int totalParticles)
{
    if (totalParticles <= 0 || totalParticles > _allocatedParticles)
        return;
    _totalParticles = totalParticles;
    resetSystem();
}

void ParticleSystem::setScaleX(float scaleX)
{
    _transformSystemDirty = true;
    Node::setScaleX(scaleX);
}

void ParticleSystem::setScaleY(float scaleY)
{
    _transformSystemDirty = true;
    Node::setScaleY(scaleY);
}

void ParticleSystem::setScale(float scale)
{
    _transformSystemDirty = true;
    Node::setScale(scale);
}

void ParticleSystem::setScale(float scaleX, float scaleY)
{
    _transformSystemDirty = true;
    Node::setScale(scaleX, scaleY);
}

void ParticleSystem::setRotation(float rotation)
{
    _transformSystemDirty = true;
    Node::setRotation(rotation);
}

void ParticleSystem::onEnter()
{
    Node::onEnter();
    scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit()
{
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::resetSystem()
{
    _isActive = true;
    _elapsed = 0.0f;
    for (int i = 0; i < _particleCount; ++i)
        _particleData.timeToLive[i] = 0.0f;
}

void ParticleSystem::stopSystem()
{
    _isActive = false;
    _elapsed = _duration;
    _emitCounter = 0.0f;
}

void ParticleSystem::setBlendFunc(const BlendFunc& blendFunc)
{
    if (_blendFunc.src == blendFunc.src && _blendFunc.dst == blendFunc.dst)
        return;
    _blendFunc = blendFunc;
    updateBlendFunc();
}

void ParticleSystem::updateBlendFunc()
{
    if (!_texture)
        return;
    _opacityModifyRGB = false;
    if (_blendFunc.src == BlendFunc::ALPHA_PREMULTIPLIED.src
        && _blendFunc.dst == BlendFunc::ALPHA_PREMULTIPLIED.dst) {
        if (_texture->hasPremultipliedAlpha())
            _opacityModifyRGB = true;
        else
            _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    }
}

bool ParticleSystem::isBlendAdditive() const
{
    return _blendFunc.src == BlendFunc::ADDITIVE.src && _blendFunc.dst == BlendFunc::ADDITIVE.dst;
}

void ParticleSystem::setBlendAdditive(bool value)
{
    if (value)
        _blendFunc = BlendFunc::ADDITIVE;
    else if (_texture && !_texture->hasPremultipliedAlpha())
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    else
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
}

void ParticleSystem::setTexture(Texture2D* texture)
{
    if (_texture == texture)
        return;
    if (texture)
        texture->retain();
    if (_texture)
        _texture->release();
    _texture = texture;
    updateBlendFunc();
}

void ParticleSystem::addParticles(int count)
{
    if (_paused)
        return;
    count = std::min(count, _allocatedParticles - _particleCount);
    if (count <= 0)
        return;
    BatchRandom random(static_cast<uint32_t>(_seedSource()));
    const int start = _particleCount;
    _particleCount += count;
    const int end = _particleCount;
    ParticleData& p = _particleData;

    for (int i = start; i < end; ++i)
        p.timeToLive[i] = std::max(0.0f, _life + _lifeVar * random.next());
    for (int i = start; i < end; ++i)
        p.posx[i] = _sourcePosition.x + _posVar.x * random.next();
    for (int i = start; i < end; ++i)
        p.posy[i] = _sourcePosition.y + _posVar.y * random.next();

    auto clamp01 = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    for (int i = start; i < end; ++i)
        p.colorR[i] = clamp01(_startColor.r + _startColorVar.r * random.next());
    for (int i = start; i < end; ++i)
        p.colorG[i] = clamp01(_startColor.g + _startColorVar.g * random.next());
    for (int i = start; i < end; ++i)
        p.colorB[i] = clamp01(_startColor.b + _startColorVar.b * random.next());
    for (int i = start; i < end; ++i)
        p.colorA[i] = clamp01(_startColor.a + _startColorVar.a * random.next());
    for (int i = start; i < end; ++i)
        p.deltaColorR[i] = clamp01(_endColor.r + _endColorVar.r * random.next());
    for (int i = start; i < end; ++i)
        p.deltaColorG[i] = clamp01(_endColor.g + _endColorVar.g * random.next());
    for (int i = start; i < end; ++i)
        p.deltaColorB[i] = clamp01(_endColor.b + _endColorVar.b * random.next());
    for (int i = start; i < end; ++i)
        p.deltaColorA[i] = clamp01(_endColor.a + _endColorVar.a * random.next());

    // Changes per second. A particle without life time dies in this same update, so it
    // gets no change instead of a division by zero.
    auto perSecond
        = [&p](int i, float change) { return p.timeToLive[i] > 0.0f ? change / p.timeToLive[i] : 0.0f; };
    for (int i = start; i < end; ++i) {
        p.deltaColorR[i] = perSecond(i, p.deltaColorR[i] - p.colorR[i]);
        p.deltaColorG[i] = perSecond(i, p.deltaColorG[i] - p.colorG[i]);
        p.deltaColorB[i] = perSecond(i, p.deltaColorB[i] - p.colorB[i]);
        p.deltaColorA[i] = perSecond(i, p.deltaColorA[i] - p.colorA[i]);
    }

    for (int i = start; i < end; ++i)
        p.size[i] = std::max(0.0f, _startSize + _startSizeVar * random.next());
    if (_endSize != START_SIZE_EQUAL_TO_END_SIZE) {
        for (int i = start; i < end; ++i) {
            const float endSize = std::max(0.0f, _endSize + _endSizeVar * random.next());
            p.deltaSize[i] = perSecond(i, endSize - p.size[i]);
        }
    } else {
        std::fill(p.deltaSize + start, p.deltaSize + end, 0.0f);
    }

    for (int i = start; i < end; ++i)
        p.rotation[i] = _startSpin + _startSpinVar * random.next();
    for (int i = start; i < end; ++i) {
        const float endAngle = _endSpin + _endSpinVar * random.next();
        p.deltaRotation[i] = perSecond(i, endAngle - p.rotation[i]);
    }

    Vec2 origin;
    if (_positionType == static_cast<int32_t>(PositionType::FREE))
        origin = convertToWorldSpace(Vec2::ZERO);
    else if (_positionType == static_cast<int32_t>(PositionType::RELATIVE))
        origin = _position;
    std::fill(p.startPosX + start, p.startPosX + end, origin.x);
    std::fill(p.startPosY + start, p.startPosY + end, origin.y);

    if (_emitterMode == static_cast<int32_t>(Mode::RADIUS)) {
        for (int i = start; i < end; ++i)
            p.radius[i] = startRadius + startRadiusVar * random.next();
        for (int i = start; i < end; ++i)
            p.angle[i] = (_angle + _angleVar * random.next()) * kDegreesToRadians;
        for (int i = start; i < end; ++i)
            p.degreesPerSecond[i]
                = (rotatePerSecond + rotatePerSecondVar * random.next()) * kDegreesToRadians;
        if (endRadius == START_RADIUS_EQUAL_TO_END_RADIUS) {
            std::fill(p.deltaRadius + start, p.deltaRadius + end, 0.0f);
        } else {
            for (int i = start; i < end; ++i) {
                const float endValue = endRadius + endRadiusVar * random.next();
                p.deltaRadius[i] = perSecond(i, endValue - p.radius[i]);
            }
        }
    } else {
        for (int i = start; i < end; ++i)
            p.radialAccel[i] = radialAccel + radialAccelVar * random.next();
        for (int i = start; i < end; ++i)
            p.tangentialAccel[i] = tangentialAccel + tangentialAccelVar * random.next();
        for (int i = start; i < end; ++i) {
            const float a = (_angle + _angleVar * random.next()) * kDegreesToRadians;
            const float s = speed + speedVar * random.next();
            p.dirX[i] = std::cos(a) * s;
            p.dirY[i] = std::sin(a) * s;
            if (rotationIsDir)
                p.rotation[i] = -std::atan2(p.dirY[i], p.dirX[i]) * kRadiansToDegrees;
        }
    }
}

void ParticleSystem::update(float dt)
{
    if (_isActive && _emissionRate != 0.0f) {
        const float rate = 1.0f / _emissionRate;
        if (_particleCount < _totalParticles) {
            _emitCounter = std::max(0.0f, _emitCounter + dt);
            const float free = static_cast<float>(_totalParticles - _particleCount);
            // An infinite rate (rate 0) fills every free slot; NaN and negatives emit nothing.
            const float wanted = rate > 0.0f ? _emitCounter / rate : (rate == 0.0f ? free : 0.0f);
            const int count = wanted > 0.0f ? static_cast<int>(std::min(free, wanted)) : 0;
            addParticles(count);
            _emitCounter -= static_cast<float>(count) * rate;
        }
        _elapsed = std::max(0.0f, _elapsed + dt);
        if (_duration != DURATION_INFINITY && _duration < _elapsed)
            stopSystem();
    }

    ParticleData& p = _particleData;
    for (int i = 0; i < _particleCount; ++i)
        p.timeToLive[i] -= dt;

    for (int i = 0; i < _particleCount; ++i) {
        if (p.timeToLive[i] > 0.0f)
            continue;
        // Drop dead particles at the end first, then move the last live one into the gap.
        // The shrinking stops at i: the particles before it are alive and must stay.
        int j = _particleCount - 1;
        while (j > i && p.timeToLive[j] <= 0.0f) {
            --_particleCount;
            --j;
        }
        p.copyParticle(i, _particleCount - 1);
        --_particleCount;
        if (_particleCount == 0 && _isAutoRemoveOnFinish) {
            unscheduleUpdate();
            // May destroy this system: nothing of it is touched afterwards.
            removeFromParentAndCleanup(true);
            return;
        }
    }

    if (_emitterMode == static_cast<int32_t>(Mode::GRAVITY)) {
        const float flip = static_cast<float>(_yCoordFlipped);
        for (int i = 0; i < _particleCount; ++i) {
            Vec2 radial;
            const float length = std::sqrt(p.posx[i] * p.posx[i] + p.posy[i] * p.posy[i]);
            if (length > 2e-37f)
                radial = Vec2(p.posx[i] / length, p.posy[i] / length);
            const Vec2 tangential(-radial.y, radial.x);
            p.dirX[i] += (radial.x * p.radialAccel[i] + tangential.x * p.tangentialAccel[i] + gravity.x) * dt;
            p.dirY[i] += (radial.y * p.radialAccel[i] + tangential.y * p.tangentialAccel[i] + gravity.y) * dt;
            p.posx[i] += p.dirX[i] * dt * flip;
            p.posy[i] += p.dirY[i] * dt * flip;
        }
    } else {
        const float flip = static_cast<float>(_yCoordFlipped);
        for (int i = 0; i < _particleCount; ++i)
            p.angle[i] += p.degreesPerSecond[i] * dt;
        for (int i = 0; i < _particleCount; ++i)
            p.radius[i] += p.deltaRadius[i] * dt;
        for (int i = 0; i < _particleCount; ++i)
            p.posx[i] = -std::cos(p.angle[i]) * p.radius[i];
        for (int i = 0; i < _particleCount; ++i)
            p.posy[i] = -std::sin(p.angle[i]) * p.radius[i] * flip;
    }

    for (int i = 0; i < _particleCount; ++i)
        p.colorR[i] += p.deltaColorR[i] * dt;
    for (int i = 0; i < _particleCount; ++i)
        p.colorG[i] += p.deltaColorG[i] * dt;
    for (int i = 0; i < _particleCount; ++i)
        p.colorB[i] += p.deltaColorB[i] * dt;
    for (int i = 0; i < _particleCount; ++i)
        p.colorA[i] += p.deltaColorA[i] * dt;
    for (int i = 0; i < _particleCount; ++i)
        p.size[i] = std::max(0.0f, p.size[i] + p.deltaSize[i] * dt);
    for (int i = 0; i < _particleCount; ++i)
        p.rotation[i] += p.deltaRotation[i] * dt;

    updateParticleQuads();
    _transformSystemDirty = false;
    if (_visible)
        postStep();
}

// ---- property lists ----

bool ParticleSystem::initWithDictionary(const ValueMap& dictionary)
{
    auto get = [&dictionary](const char* key) -> const Value& { return lookup(dictionary, key); };

    const int maxParticles = get("maxParticles").asInt();
    if (!initWithTotalParticles(maxParticles))
        return false;

    _configName = get("configName").asString();
    const bool integerForms = !_configName.empty();
    _angle = get("angle").asFloat();
    _angleVar = get("angleVariance").asFloat();
    _duration = get("duration").asFloat();
    // The integer form reads the number as a float and truncates it; through Value so that
    // a number beyond the int range saturates instead of being undefined.
    _blendFunc.src = integerForms ? static_cast<uint32_t>(Value(get("blendFuncSource").asFloat()).asInt())
                                  : static_cast<uint32_t>(get("blendFuncSource").asInt());
    _blendFunc.dst = static_cast<uint32_t>(get("blendFuncDestination").asInt());

    auto color = [&get](const char* r, const char* g, const char* b, const char* a) {
        return Color4F(get(r).asFloat(), get(g).asFloat(), get(b).asFloat(), get(a).asFloat());
    };
    _startColor = color("startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha");
    _startColorVar = color("startColorVarianceRed", "startColorVarianceGreen", "startColorVarianceBlue",
        "startColorVarianceAlpha");
    _endColor = color("finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha");
    _endColorVar = color("finishColorVarianceRed", "finishColorVarianceGreen", "finishColorVarianceBlue",
        "finishColorVarianceAlpha");

    _startSize = get("startParticleSize").asFloat();
    _startSizeVar = get("startParticleSizeVariance").asFloat();
    _endSize = get("finishParticleSize").asFloat();
    _endSizeVar = get("finishParticleSizeVariance").asFloat();

    // The emitter's position is the node's; the emission point itself stays at the origin.
    setPosition(get("sourcePositionx").asFloat(), get("sourcePositiony").asFloat());
    _posVar = Vec2(get("sourcePositionVariancex").asFloat(), get("sourcePositionVariancey").asFloat());

    _startSpin = get("rotationStart").asFloat();
    _startSpinVar = get("rotationStartVariance").asFloat();
    _endSpin = get("rotationEnd").asFloat();
    _endSpinVar = get("rotationEndVariance").asFloat();

    _emitterMode = get("emitterType").asInt();
    if (_emitterMode == static_cast<int32_t>(Mode::GRAVITY)) {
        gravity = Vec2(get("gravityx").asFloat(), get("gravityy").asFloat());
        speed = get("speed").asFloat();
        speedVar = get("speedVariance").asFloat();
        radialAccel = get("radialAcceleration").asFloat();
        radialAccelVar = get("radialAccelVariance").asFloat();
        tangentialAccel = get("tangentialAcceleration").asFloat();
        tangentialAccelVar = get("tangentialAccelVariance").asFloat();
        rotationIsDir = get("rotationIsDir").asBool();
    } else if (_emitterMode == static_cast<int32_t>(Mode::RADIUS)) {
        auto number = [&](const char* key) {
            return integerForms ? static_cast<float>(get(key).asInt()) : get(key).asFloat();
        };
        startRadius = number("maxRadius");
        startRadiusVar = get("maxRadiusVariance").asFloat();
        endRadius = number("minRadius");
        endRadiusVar = dictionary.count("minRadiusVariance") ? get("minRadiusVariance").asFloat() : 0.0f;
        rotatePerSecond = number("rotatePerSecond");
        rotatePerSecondVar = get("rotatePerSecondVariance").asFloat();
    } else {
        return false;
    }

    _life = get("particleLifespan").asFloat();
    _lifeVar = get("particleLifespanVariance").asFloat();
    // Without a positive life time every free slot is filled each update, and each of
    // those particles dies in the same update.
    _emissionRate
        = _life > 0.0f ? static_cast<float>(_totalParticles) / _life : std::numeric_limits<float>::infinity();

    _opacityModifyRGB = false;
    if (!loadTexture(dictionary))
        return false;

    auto flipped = dictionary.find("yCoordFlipped");
    _yCoordFlipped = flipped == dictionary.end() ? 1 : flipped->second.asInt();
    return true;
}

bool ParticleSystem::loadTexture(const ValueMap& dictionary)
{
    TextureCache* cache = Director::getInstance()->getTextureCache();
    const std::string name = lookup(dictionary, "textureFileName").asString();
    if (!name.empty()) {
        FileUtils* files = FileUtils::getInstance();
        const bool notify = files->isPopupNotify();
        files->setPopupNotify(false);
        Texture2D* texture = cache->addImage(name);
        files->setPopupNotify(notify);
        // The cache answers a missing file with its default texture: that is no texture here.
        if (texture && name != TextureCache::kDefaultTextureKey
            && texture == cache->getTextureForKey(TextureCache::kDefaultTextureKey))
            texture = nullptr;
        if (texture) {
            setTexture(texture);
            return true;
        }
    }

    auto embedded = dictionary.find("textureImageData");
    if (embedded == dictionary.end())
        return true;
    const std::string text = embedded->second.asString();
    if (text.empty())
        return true;

    unsigned char* decodedBytes = nullptr;
    const int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
        static_cast<unsigned int>(text.size()), &decodedBytes);
    Block decoded(decodedBytes);
    if (!decoded || decodedLength <= 0)
        return false;
    unsigned char* inflatedBytes = nullptr;
    const ssize_t inflatedLength = ZipUtils::inflateMemory(decoded.get(), decodedLength, &inflatedBytes);
    Block inflated(inflatedBytes);
    if (!inflated || inflatedLength <= 0)
        return false;

    auto* image = new Image();
    const bool ok = image->initWithImageData(inflated.get(), inflatedLength);
    if (ok) {
        if (name.empty()) {
            // Kept out of the cache: effects without a file name would otherwise all share
            // the texture of the first one read under the empty key.
            auto* texture = new Texture2D();
            if (texture->initWithImage(image))
                setTexture(texture);
            texture->release();
        } else {
            setTexture(cache->addImage(image, name));
        }
    }
    image->release();
    return ok && _texture != nullptr;
}

} // namespace kiln
