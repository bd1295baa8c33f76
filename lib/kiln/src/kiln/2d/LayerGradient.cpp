#include "kiln/2d/LayerGradient.h"

#include <cmath>
#include <cstdio>

namespace kiln {

LayerGradient* LayerGradient::create()
{
    return createAutoreleased(new LayerGradient(), [](LayerGradient* layer) { return layer->init(); });
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end)
{
    return createAutoreleased(
        new LayerGradient(), [&](LayerGradient* layer) { return layer->initWithColor(start, end); });
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& vector)
{
    return createAutoreleased(
        new LayerGradient(), [&](LayerGradient* layer) { return layer->initWithColor(start, end, vector); });
}

LayerGradient::LayerGradient() = default;

std::string LayerGradient::getDescription() const
{
    char text[64];
    std::snprintf(text, sizeof(text), "<LayerGradient | Tag = %d>", _tag);
    return text;
}

bool LayerGradient::init()
{
    return initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end)
{
    return initWithColor(start, end, Vec2(0.0f, -1.0f));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector)
{
    _startColor = Color3B(start.r, start.g, start.b);
    _endColor = Color3B(end.r, end.g, end.b);
    _endOpacity = end.a;
    _startOpacity = start.a;
    _alongVector = vector;
    _compressedInterpolation = true;
    // The node's own colour stays as it is (white for a new layer) and tints the gradient.
    return LayerColor::initWithColor(Color4B(_realColor, 255));
}

void LayerGradient::setStartColor(const Color3B& color)
{
    _startColor = color;
    updateColor();
}

void LayerGradient::setEndColor(const Color3B& color)
{
    _endColor = color;
    updateColor();
}

void LayerGradient::setStartOpacity(uint8_t opacity)
{
    _startOpacity = opacity;
    updateColor();
}

void LayerGradient::setEndOpacity(uint8_t opacity)
{
    _endOpacity = opacity;
    updateColor();
}

void LayerGradient::setVector(const Vec2& vector)
{
    _alongVector = vector;
    updateColor();
}

void LayerGradient::setCompressedInterpolation(bool compressed)
{
    _compressedInterpolation = compressed;
    updateColor();
}

void LayerGradient::updateColor()
{
    LayerColor::updateColor();

    const float h = _alongVector.length();
    if (h == 0.0f)
        return;

    const float c = std::sqrt(2.0f);
    Vec2 u(_alongVector.x / h, _alongVector.y / h);
    if (_compressedInterpolation) {
        const float scale = c / (std::fabs(u.x) + std::fabs(u.y));
        u = Vec2(u.x * scale, u.y * scale);
    }

    const float tintR = _displayedColor.r / 255.0f;
    const float tintG = _displayedColor.g / 255.0f;
    const float tintB = _displayedColor.b / 255.0f;
    const float tintA = _displayedOpacity / 255.0f;
    const Color4F s(_startColor.r / 255.0f * tintR, _startColor.g / 255.0f * tintG,
        _startColor.b / 255.0f * tintB, _startOpacity / 255.0f * tintA);
    const Color4F e(_endColor.r / 255.0f * tintR, _endColor.g / 255.0f * tintG, _endColor.b / 255.0f * tintB,
        _endOpacity / 255.0f * tintA);

    const float t[4] = {
        (c + u.x + u.y) / (2.0f * c),
        (c - u.x + u.y) / (2.0f * c),
        (c + u.x - u.y) / (2.0f * c),
        (c - u.x - u.y) / (2.0f * c),
    };
    for (int i = 0; i < 4; ++i) {
        _squareColors[i] = Color4F(e.r + (s.r - e.r) * t[i], e.g + (s.g - e.g) * t[i],
            e.b + (s.b - e.b) * t[i], e.a + (s.a - e.a) * t[i]);
    }
}

} // namespace kiln
