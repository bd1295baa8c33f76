#pragma once

#include "kiln/2d/Node.h"
#include "kiln/2d/PlayableProtocol.h"
#include "kiln/2d/TextureProtocol.h"
#include "kiln/base/Value.h"
#include "kiln/math/BlendFunc.h"
#include "kiln/math/Color.h"

#include <cstdint>
#include <random>
#include <string>

namespace kiln {

// The per-particle arrays of a particle system, one per property, so that every step of
// the update walks one property at a time. Live particles occupy 0 .. count - 1.
class ParticleData {
public:
    ParticleData() = default;
    ~ParticleData() { release(); }
    ParticleData(const ParticleData&) = delete;
    ParticleData& operator=(const ParticleData&) = delete;

    // Allocates every array for `count` particles; false (nothing kept) when any fails.
    bool init(int count);
    void release();
    void copyParticle(int to, int from);

    int maxCount = 0;
    float* posx = nullptr;
    float* posy = nullptr;
    float* startPosX = nullptr;
    float* startPosY = nullptr;
    float* colorR = nullptr;
    float* colorG = nullptr;
    float* colorB = nullptr;
    float* colorA = nullptr;
    float* deltaColorR = nullptr;
    float* deltaColorG = nullptr;
    float* deltaColorB = nullptr;
    float* deltaColorA = nullptr;
    float* size = nullptr;
    float* deltaSize = nullptr;
    float* rotation = nullptr;
    float* deltaRotation = nullptr;
    float* timeToLive = nullptr;
    unsigned int* atlasIndex = nullptr;
    // Gravity mode.
    float* dirX = nullptr;
    float* dirY = nullptr;
    float* radialAccel = nullptr;
    float* tangentialAccel = nullptr;
    // Radius mode.
    float* angle = nullptr;
    float* degreesPerSecond = nullptr; // radians per second
    float* radius = nullptr;
    float* deltaRadius = nullptr;
};

// A node that emits and simulates up to a fixed number of particles: small quads whose
// life, position, colour, size and spin change linearly over their life. Gravity mode
// moves them by direction, speed, gravity and radial and tangential acceleration;
// radius mode turns them around the emitter while their radius changes. Effects are
// configured from particle property lists (`initWithDictionary`). Drawing is left to
// `ParticleSystemQuad`. The random source is the system's own generator, seeded from the
// platform at construction or by `setRandomSeed`. Capacities are 1 .. MAX_PARTICLES (the
// 16-bit index limit). Main thread only; the update is a scheduler callback.
class ParticleSystem : public Node, public TextureProtocol, public PlayableProtocol {
public:
    static constexpr int MAX_PARTICLES = 16384;
    static constexpr float DURATION_INFINITY = -1.0f;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.0f;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1.0f;

    enum class Mode : int32_t { GRAVITY = 0, RADIUS = 1 };
    enum class PositionType : int32_t { FREE = 0, RELATIVE = 1, GROUPED = 2 };

    ~ParticleSystem() override;

    // Node.
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setScale(float scaleX, float scaleY) override;
    void setRotation(float rotation) override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void setOpacityModifyRGB(bool opacityModifyRGB) override { _opacityModifyRGB = opacityModifyRGB; }
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    bool init() override;

    virtual void updateParticleQuads() { }
    virtual void postStep() { }
    virtual void updateWithNoTime() { update(0.0f); }
    virtual bool isAutoRemoveOnFinish() const { return _isAutoRemoveOnFinish; }
    virtual void setAutoRemoveOnFinish(bool value) { _isAutoRemoveOnFinish = value; }

    // Gravity-mode parameters.
    virtual const Vec2& getGravity() const { return gravity; }
    virtual void setGravity(const Vec2& value) { gravity = value; }
    virtual float getSpeed() const { return speed; }
    virtual void setSpeed(float value) { speed = value; }
    virtual float getSpeedVar() const { return speedVar; }
    virtual void setSpeedVar(float value) { speedVar = value; }
    virtual float getTangentialAccel() const { return tangentialAccel; }
    virtual void setTangentialAccel(float value) { tangentialAccel = value; }
    virtual float getTangentialAccelVar() const { return tangentialAccelVar; }
    virtual void setTangentialAccelVar(float value) { tangentialAccelVar = value; }
    virtual float getRadialAccel() const { return radialAccel; }
    virtual void setRadialAccel(float value) { radialAccel = value; }
    virtual float getRadialAccelVar() const { return radialAccelVar; }
    virtual void setRadialAccelVar(float value) { radialAccelVar = value; }
    virtual bool getRotationIsDir() const { return rotationIsDir; }
    virtual void setRotationIsDir(bool value) { rotationIsDir = value; }
    // Radius-mode parameters.
    virtual float getStartRadius() const { return startRadius; }
    virtual void setStartRadius(float value) { startRadius = value; }
    virtual float getStartRadiusVar() const { return startRadiusVar; }
    virtual void setStartRadiusVar(float value) { startRadiusVar = value; }
    virtual float getEndRadius() const { return endRadius; }
    virtual void setEndRadius(float value) { endRadius = value; }
    virtual float getEndRadiusVar() const { return endRadiusVar; }
    virtual void setEndRadiusVar(float value) { endRadiusVar = value; }
    virtual float getRotatePerSecond() const { return rotatePerSecond; }
    virtual void setRotatePerSecond(float value) { rotatePerSecond = value; }
    virtual float getRotatePerSecondVar() const { return rotatePerSecondVar; }
    virtual void setRotatePerSecondVar(float value) { rotatePerSecondVar = value; }

    virtual bool isActive() const { return _isActive; }
    virtual bool isBlendAdditive() const;
    virtual void setBlendAdditive(bool value);
    // Batch-node hooks; no particle batch node exists, so these stay null.
    virtual Node* getBatchNode() const { return _batchNode; }
    virtual void setBatchNode(Node* batchNode) { _batchNode = batchNode; }
    virtual int getTotalParticles() const { return _totalParticles; }
    virtual void setTotalParticles(int totalParticles);
    // False for a capacity outside 1 .. MAX_PARTICLES or when the arrays cannot be had.
    virtual bool initWithTotalParticles(int numberOfParticles);
    virtual bool isPaused() const { return _paused; }
    virtual void pauseEmissions() { _paused = true; }
    virtual void resumeEmissions() { _paused = false; }
    virtual void updateBlendFunc();

    // Texture protocol.
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    Texture2D* getTexture() const override { return _texture; }
    void setTexture(Texture2D* texture) override;

    // Playable protocol.
    void start() override { resetSystem(); }
    void stop() override { stopSystem(); }

    // Configures the system from an effect's root dictionary; the dictionary is only read.
    // False when the capacity is refused, "emitterType" is neither 0 nor 1, or embedded
    // image data cannot be decoded; fields read before the failure keep their values.
    bool initWithDictionary(const ValueMap& dictionary);

    void resetSystem();
    void stopSystem();
    bool isFull() const { return _particleCount == _totalParticles; }
    // Emits `count` particles at once (nothing while paused or beyond the capacity).
    void addParticles(int count);

    // Seeds the system's random source (for repeatable effects and tests).
    void setRandomSeed(uint32_t seed) { _seedSource.seed(seed); }

    int getParticleCount() const { return _particleCount; }
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    const Vec2& getSourcePosition() const { return _sourcePosition; }
    void setSourcePosition(const Vec2& position) { _sourcePosition = position; }
    const Vec2& getPosVar() const { return _posVar; }
    void setPosVar(const Vec2& posVar) { _posVar = posVar; }
    float getLife() const { return _life; }
    void setLife(float life) { _life = life; }
    float getLifeVar() const { return _lifeVar; }
    void setLifeVar(float lifeVar) { _lifeVar = lifeVar; }
    float getAngle() const { return _angle; }
    void setAngle(float angle) { _angle = angle; }
    float getAngleVar() const { return _angleVar; }
    void setAngleVar(float angleVar) { _angleVar = angleVar; }
    Mode getEmitterMode() const { return static_cast<Mode>(_emitterMode); }
    void setEmitterMode(Mode mode) { _emitterMode = static_cast<int32_t>(mode); }
    float getStartSize() const { return _startSize; }
    void setStartSize(float value) { _startSize = value; }
    float getStartSizeVar() const { return _startSizeVar; }
    void setStartSizeVar(float value) { _startSizeVar = value; }
    float getEndSize() const { return _endSize; }
    void setEndSize(float value) { _endSize = value; }
    float getEndSizeVar() const { return _endSizeVar; }
    void setEndSizeVar(float value) { _endSizeVar = value; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColor(const Color4F& color) { _startColor = color; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setStartColorVar(const Color4F& color) { _startColorVar = color; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColor(const Color4F& color) { _endColor = color; }
    const Color4F& getEndColorVar() const { return _endColorVar; }
    void setEndColorVar(const Color4F& color) { _endColorVar = color; }
    float getStartSpin() const { return _startSpin; }
    void setStartSpin(float value) { _startSpin = value; }
    float getStartSpinVar() const { return _startSpinVar; }
    void setStartSpinVar(float value) { _startSpinVar = value; }
    float getEndSpin() const { return _endSpin; }
    void setEndSpin(float value) { _endSpin = value; }
    float getEndSpinVar() const { return _endSpinVar; }
    void setEndSpinVar(float value) { _endSpinVar = value; }
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float rate) { _emissionRate = rate; }
    PositionType getPositionType() const { return static_cast<PositionType>(_positionType); }
    void setPositionType(PositionType type) { _positionType = static_cast<int32_t>(type); }
    int getYCoordFlipped() const { return _yCoordFlipped; }
    const std::string& getConfigName() const { return _configName; }
    float getEmitCounter() const { return _emitCounter; }
    float getElapsed() const { return _elapsed; }
    const ParticleData& getParticleData() const { return _particleData; }

protected:
    ParticleSystem();

    // Texture coordinates of every quad; the quad class fills them in.
    virtual void updateTexCoords() { }

    bool _isAutoRemoveOnFinish = false;
    float _elapsed = 0.0f;
    Vec2 gravity;
    float speed = 0.0f;
    float speedVar = 0.0f;
    float tangentialAccel = 0.0f;
    float tangentialAccelVar = 0.0f;
    float radialAccel = 0.0f;
    float radialAccelVar = 0.0f;
    bool rotationIsDir = false;
    float startRadius = 0.0f;
    float startRadiusVar = 0.0f;
    float endRadius = 0.0f;
    float endRadiusVar = 0.0f;
    float rotatePerSecond = 0.0f;
    float rotatePerSecondVar = 0.0f;
    ParticleData _particleData;
    std::string _configName;
    float _emitCounter = 0.0f;
    Node* _batchNode = nullptr;
    int32_t _atlasIndex = 0;
    bool _transformSystemDirty = false;
    int32_t _allocatedParticles = 0;
    bool _isActive = true;
    int32_t _particleCount = 0;
    float _duration = 0.0f;
    Vec2 _sourcePosition;
    Vec2 _posVar;
    float _life = 0.0f;
    float _lifeVar = 0.0f;
    float _angle = 0.0f;
    float _angleVar = 0.0f;
    int32_t _emitterMode = 0;
    float _startSize = 0.0f;
    float _startSizeVar = 0.0f;
    float _endSize = 0.0f;
    float _endSizeVar = 0.0f;
    Color4F _startColor;
    Color4F _startColorVar;
    Color4F _endColor;
    Color4F _endColorVar;
    float _startSpin = 0.0f;
    float _startSpinVar = 0.0f;
    float _endSpin = 0.0f;
    float _endSpinVar = 0.0f;
    float _emissionRate = 0.0f;
    int32_t _totalParticles = 0;
    Texture2D* _texture = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _opacityModifyRGB = false;
    int32_t _yCoordFlipped = 1;
    int32_t _positionType = 0;
    bool _paused = false;

private:
    bool loadTexture(const ValueMap& dictionary);

    std::minstd_rand _seedSource;
};

} // namespace kiln
