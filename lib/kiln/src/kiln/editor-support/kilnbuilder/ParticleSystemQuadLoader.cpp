#include "kiln/editor-support/kilnbuilder/ParticleSystemQuadLoader.h"

#include "kiln/2d/ParticleSystemQuad.h"

#include <string_view>

namespace kiln::kilnbuilder {

ParticleSystemQuadLoader* ParticleSystemQuadLoader::loader()
{
    auto* loader = new ParticleSystemQuadLoader();
    loader->autorelease();
    return loader;
}

Node* ParticleSystemQuadLoader::createNode(Node*, KLBReader*)
{
    return ParticleSystemQuad::create();
}

void ParticleSystemQuadLoader::onHandlePropTypeIntegerLabeled(
    Node* node, Node* parent, const char* propertyName, int value, KLBReader* reader)
{
    std::string_view name(propertyName);
    if (name == "emitterMode") {
        static_cast<ParticleSystemQuad*>(node)->setEmitterMode(static_cast<ParticleSystem::Mode>(value));
    } else if (name == "positionType") {
        static_cast<ParticleSystemQuad*>(node)->setPositionType(
            static_cast<ParticleSystem::PositionType>(value));
    } else {
        NodeLoader::onHandlePropTypeIntegerLabeled(node, parent, propertyName, value, reader);
    }
}

void ParticleSystemQuadLoader::onHandlePropTypePoint(
    Node* node, Node* parent, const char* propertyName, Vec2 point, KLBReader* reader)
{
    std::string_view name(propertyName);
    if (name == "posVar") {
        static_cast<ParticleSystemQuad*>(node)->setPosVar(point);
    } else if (name == "gravity") {
        static_cast<ParticleSystemQuad*>(node)->setGravity(point);
    } else {
        NodeLoader::onHandlePropTypePoint(node, parent, propertyName, point, reader);
    }
}

void ParticleSystemQuadLoader::onHandlePropTypeFloat(
    Node* node, Node* parent, const char* propertyName, float value, KLBReader* reader)
{
    std::string_view name(propertyName);
    if (name == "emissionRate") {
        static_cast<ParticleSystemQuad*>(node)->setEmissionRate(value);
    } else if (name == "duration") {
        static_cast<ParticleSystemQuad*>(node)->setDuration(value);
    } else {
        NodeLoader::onHandlePropTypeFloat(node, parent, propertyName, value, reader);
    }
}

void ParticleSystemQuadLoader::onHandlePropTypeInteger(
    Node* node, Node* parent, const char* propertyName, int value, KLBReader* reader)
{
    if (std::string_view(propertyName) == "totalParticles") {
        static_cast<ParticleSystemQuad*>(node)->setTotalParticles(value);
    } else {
        NodeLoader::onHandlePropTypeInteger(node, parent, propertyName, value, reader);
    }
}

void ParticleSystemQuadLoader::onHandlePropTypeFloatVar(
    Node* node, Node* parent, const char* propertyName, Vec2 floatVar, KLBReader* reader)
{
    std::string_view name(propertyName);
    auto* system = static_cast<ParticleSystemQuad*>(node);
    if (name == "life") {
        system->setLife(floatVar.x);
        system->setLifeVar(floatVar.y);
    } else if (name == "startSize") {
        system->setStartSize(floatVar.x);
        system->setStartSizeVar(floatVar.y);
    } else if (name == "endSize") {
        system->setEndSize(floatVar.x);
        system->setEndSizeVar(floatVar.y);
    } else if (name == "startSpin") {
        system->setStartSpin(floatVar.x);
        system->setStartSpinVar(floatVar.y);
    } else if (name == "endSpin") {
        system->setEndSpin(floatVar.x);
        system->setEndSpinVar(floatVar.y);
    } else if (name == "angle") {
        system->setAngle(floatVar.x);
        system->setAngleVar(floatVar.y);
    } else if (name == "speed") {
        system->setSpeed(floatVar.x);
        system->setSpeedVar(floatVar.y);
    } else if (name == "tangentialAccel") {
        system->setTangentialAccel(floatVar.x);
        system->setTangentialAccelVar(floatVar.y);
    } else if (name == "radialAccel") {
        system->setRadialAccel(floatVar.x);
        system->setRadialAccelVar(floatVar.y);
    } else if (name == "startRadius") {
        system->setStartRadius(floatVar.x);
        system->setStartRadiusVar(floatVar.y);
    } else if (name == "endRadius") {
        system->setEndRadius(floatVar.x);
        system->setEndRadiusVar(floatVar.y);
    } else if (name == "rotatePerSecond") {
        system->setRotatePerSecond(floatVar.x);
        system->setRotatePerSecondVar(floatVar.y);
    } else {
        NodeLoader::onHandlePropTypeFloatVar(node, parent, propertyName, floatVar, reader);
    }
}

void ParticleSystemQuadLoader::onHandlePropTypeColor4FVar(
    Node* node, Node* parent, const char* propertyName, const Color4F* colorVar, KLBReader* reader)
{
    std::string_view name(propertyName);
    if (name == "startColor") {
        static_cast<ParticleSystemQuad*>(node)->setStartColor(colorVar[0]);
        static_cast<ParticleSystemQuad*>(node)->setStartColorVar(colorVar[1]);
    } else if (name == "endColor") {
        static_cast<ParticleSystemQuad*>(node)->setEndColor(colorVar[0]);
        static_cast<ParticleSystemQuad*>(node)->setEndColorVar(colorVar[1]);
    } else {
        NodeLoader::onHandlePropTypeColor4FVar(node, parent, propertyName, colorVar, reader);
    }
}

void ParticleSystemQuadLoader::onHandlePropTypeTexture(
    Node* node, Node* parent, const char* propertyName, Texture2D* texture, KLBReader* reader)
{
    if (std::string_view(propertyName) == "texture") {
        // A missing picture leaves the emitter without a texture.
        if (texture) {
            static_cast<ParticleSystemQuad*>(node)->setTexture(texture);
        }
    } else {
        NodeLoader::onHandlePropTypeTexture(node, parent, propertyName, texture, reader);
    }
}

void ParticleSystemQuadLoader::onHandlePropTypeBlendFunc(
    Node* node, Node* parent, const char* propertyName, BlendFunc blendFunc, KLBReader* reader)
{
    if (std::string_view(propertyName) == "blendFunc") {
        static_cast<ParticleSystemQuad*>(node)->setBlendFunc(blendFunc);
    } else {
        NodeLoader::onHandlePropTypeBlendFunc(node, parent, propertyName, blendFunc, reader);
    }
}

} // namespace kiln::kilnbuilder
