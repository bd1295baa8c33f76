#pragma once

#include "kiln/2d/DrawNode.h"
#include "kiln/2d/Node.h"
#include "kiln/renderer/CustomCommand.h"

#include <memory>

namespace kiln {

class Sprite;

// Draws the part of a sprite's image given by a percentage: a pie slice swept clockwise
// from twelve o'clock around a midpoint (radial), or a rectangle grown from a midpoint
// along the axes its change rate selects (bar). The sprite itself is not drawn: the
// timer builds its own vertices from the sprite's quad and draws them with the sprite's
// texture and blend function. Vertices are rebuilt when the percentage changes; changing
// the type or direction frees them, and nothing is drawn until the next change.
// Main thread only.
class ProgressTimer : public Node {
public:
    enum Type : int32_t {
        RADIAL = 0,
        BAR = 1,
    };

    static ProgressTimer* create(Sprite* sprite);

    ~ProgressTimer() override;

    bool initWithSprite(Sprite* sprite);

    Type getType() const { return static_cast<Type>(_type); }
    void setType(Type type);
    float getPercentage() const { return _percentage; }
    // Clamped to [0, 100]; a change rebuilds the vertices.
    void setPercentage(float percentage);
    Sprite* getSprite() const { return _sprite; }
    void setSprite(Sprite* sprite);
    Vec2 getMidpoint() const { return _midpoint; }
    void setMidpoint(const Vec2& point);
    Vec2 getBarChangeRate() const { return _barChangeRate; }
    void setBarChangeRate(const Vec2& rate) { _barChangeRate = rate; }
    bool isReverseDirection() const { return _reverseDirection; }
    // Frees the vertices when the direction changes, as setType does.
    void setReverseDirection(bool reverse);

    void setAnchorPoint(const Vec2& anchorPoint) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    uint8_t getOpacity() const override;
    void setOpacity(uint8_t opacity) override;
    const Color3B& getColor() const override;
    void setColor(const Color3B& color) override;

    // Introspection for tests and tools.
    int getVertexCount() const { return _vertexDataCount; }
    const V2F_C4B_T2F* getVertexData() const { return _vertexData.get(); }
    // Number of vertex rebuilds since creation.
    int getRebuildCount() const { return _rebuildCount; }

protected:
    ProgressTimer() = default;

    void updateColor() override;

private:
    void updateProgress();
    void updateRadial();
    void updateBar();
    void freeVertexData();
    void allocateVertexData(int count);
    Vec2 boundaryTexCoord(int index) const;
    Vec2 textureCoordFromAlphaPoint(Vec2 alpha) const;
    Vec2 vertexFromAlphaPoint(const Vec2& alpha) const;
    void setVertex(int index, const Vec2& alpha);
    void onDraw(const Mat4& transform, uint32_t flags);

    int32_t _type = RADIAL;
    Vec2 _midpoint;
    Vec2 _barChangeRate;
    float _percentage = 0.0f;
    Sprite* _sprite = nullptr;
    int _vertexDataCount = 0;
    std::unique_ptr<V2F_C4B_T2F[]> _vertexData;
    CustomCommand _customCommand;
    bool _reverseDirection = false;
    int _rebuildCount = 0;
};

} // namespace kiln
