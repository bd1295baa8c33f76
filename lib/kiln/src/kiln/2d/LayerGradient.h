#pragma once

#include "kiln/2d/LayerColor.h"

namespace kiln {

// A colour layer whose four corners mix a start and an end colour (each with its own
// opacity) along a direction vector. The node's own colour and opacity tint the whole
// gradient (white and opaque unless changed). With compressed interpolation the direction
// is scaled so that the extreme corners get exactly the start and end colours. Main thread
// only.
class LayerGradient : public LayerColor {
public:
    static LayerGradient* create();
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& vector);

    std::string getDescription() const override;
    bool init() override;
    // With the vector (0, -1): start colour at the top, end colour at the bottom.
    virtual bool initWithColor(const Color4B& start, const Color4B& end);
    virtual bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector);
    using LayerColor::initWithColor;

    void setStartColor(const Color3B& color);
    const Color3B& getStartColor() const { return _startColor; }
    void setEndColor(const Color3B& color);
    const Color3B& getEndColor() const { return _endColor; }
    void setStartOpacity(uint8_t opacity);
    uint8_t getStartOpacity() const { return _startOpacity; }
    void setEndOpacity(uint8_t opacity);
    uint8_t getEndOpacity() const { return _endOpacity; }
    void setVector(const Vec2& vector);
    const Vec2& getVector() const { return _alongVector; }
    void setCompressedInterpolation(bool compressed);
    bool isCompressedInterpolation() const { return _compressedInterpolation; }

protected:
    LayerGradient();

    void updateColor() override;

    Color3B _startColor { 0, 0, 0 };
    Color3B _endColor { 0, 0, 0 };
    uint8_t _startOpacity = 255;
    uint8_t _endOpacity = 255;
    Vec2 _alongVector { 0.0f, -1.0f };
    bool _compressedInterpolation = true;
};

} // namespace kiln
