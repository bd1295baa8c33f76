#pragma once

#include "kiln/editor-support/kilnbuilder/NodeLoader.h"

namespace kiln::kilnbuilder {

// Loader of "KLParticleSystemQuad" records: an emitter with its default capacity, given
// its mode, ranges, colours and texture.
class ParticleSystemQuadLoader : public NodeLoader {
public:
    static ParticleSystemQuadLoader* loader();

protected:
    Node* createNode(Node* parent, KLBReader* reader) override;
    void onHandlePropTypeIntegerLabeled(
        Node* node, Node* parent, const char* propertyName, int value, KLBReader* reader) override;
    void onHandlePropTypePoint(
        Node* node, Node* parent, const char* propertyName, Vec2 point, KLBReader* reader) override;
    void onHandlePropTypeFloat(
        Node* node, Node* parent, const char* propertyName, float value, KLBReader* reader) override;
    void onHandlePropTypeInteger(
        Node* node, Node* parent, const char* propertyName, int value, KLBReader* reader) override;
    void onHandlePropTypeFloatVar(
        Node* node, Node* parent, const char* propertyName, Vec2 floatVar, KLBReader* reader) override;
    void onHandlePropTypeColor4FVar(Node* node, Node* parent, const char* propertyName,
        const Color4F* colorVar, KLBReader* reader) override;
    void onHandlePropTypeTexture(
        Node* node, Node* parent, const char* propertyName, Texture2D* texture, KLBReader* reader) override;
    void onHandlePropTypeBlendFunc(
        Node* node, Node* parent, const char* propertyName, BlendFunc blendFunc, KLBReader* reader) override;
};

} // namespace kiln::kilnbuilder
