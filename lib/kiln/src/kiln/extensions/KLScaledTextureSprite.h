#pragma once

#include "kiln/2d/Sprite.h"

namespace kiln::extension {

// A sprite that shows a chosen rectangle of its texture stretched by separate horizontal
// and vertical factors: its content size is the rectangle's size times the factors.
// Setting the rectangle only stores it; the next factor change applies it.
// Main thread only.
class KLScaledTextureSprite : public Sprite {
public:
    // Null when the image cannot be loaded.
    static KLScaledTextureSprite* create(const std::string& filename, float factor);

    virtual float getTextureScaleX() const { return _textureScaleX; }
    virtual void setTextureScaleX(float factor);
    virtual float getTextureScaleY() const { return _textureScaleY; }
    virtual void setTextureScaleY(float factor);
    virtual Rect getTextureRect() const { return _textureRectValues; }
    virtual void setTextureRectValues(float x, float y, float width, float height);
    void setTextureScale(float factor);

protected:
    KLScaledTextureSprite() = default;

private:
    void applyTextureScale();

    float _textureScaleX = 0;
    float _textureScaleY = 0;
    Rect _textureRectValues;
};

} // namespace kiln::extension
