#pragma once

#include "kiln/2d/Sprite.h"

#include <string>

namespace kiln {

class SpriteBatchNode;
class SpriteFrame;

namespace ui {

// The nine-slice sprite: an image whose four corners keep their size while edges and centre
// stretch. Slicing is the sprite's own centre-rectangle stretching; this class turns cap
// insets (borders measured on the untrimmed image) into that centre rectangle, reads the
// slicing borders of nine-patch (".9.png") textures and switches between the normal and the
// grey program for disabled looks. Cap insets are (left, top, middle width, middle height)
// in points; the zero rectangle means "none given" and slices the image in equal thirds.
// Main thread only.
class Scale9Sprite : public Sprite {
public:
    enum class RenderingType { SIMPLE = 0, SLICE = 1 };
    enum class State { NORMAL = 0, GRAY = 1 };

    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& rect);
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    // Logs "Could not allocate Scale9Sprite()" when the frame cannot be used.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets);
    // Loads the sheet into the sprite-frame cache unless it is there already.
    static Scale9Sprite* createFromPlist(const std::string& plist, const std::string& frameName);

    // ---- initialisers: the sprite's, then the nine-slice set-up with the given insets ----
    bool init() override;
    bool initWithFile(const std::string& file) override;
    bool initWithFile(const std::string& file, const Rect& rect) override;
    bool initWithSpriteFrameName(const std::string& name) override;
    using Sprite::initWithSpriteFrame;
    using Sprite::setSpriteFrame;
    virtual bool initWithFile(const Rect& capInsets, const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    virtual bool initWithSpriteFrameName(const std::string& name, const Rect& capInsets);
    virtual bool setSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    virtual bool init(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
        const Size& untrimmedSize, const Rect& capInsets);
    virtual bool init(Sprite* sprite, const Rect& rect, const Rect& capInsets);
    virtual bool init(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
    virtual bool initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, const Rect& capInsets);
    virtual bool initWithBatchNode(
        SpriteBatchNode* batchNode, const Rect& rect, bool rotated, const Rect& capInsets);
    virtual bool updateWithSprite(Sprite* sprite, const Rect& textureRect, bool rotated, const Vec2& offset,
        const Size& untrimmedSize, const Rect& capInsets);
    virtual bool updateWithSprite(
        Sprite* sprite, const Rect& textureRect, bool rotated, const Rect& capInsets);

    // ---- insets ----
    void setCapInsets(const Rect& capInsets);
    Rect getCapInsets() const;
    void setInsetLeft(float width);
    void setInsetTop(float height);
    void setInsetRight(float width);
    void setInsetBottom(float height);
    float getInsetLeft() const { return _insetLeft; }
    float getInsetTop() const { return _insetTop; }
    float getInsetRight() const { return _insetRight; }
    float getInsetBottom() const { return _insetBottom; }
    // Border widths in this order: left, right, top, bottom.
    void setInsets(float left, float right, float top, float bottom);
    bool isPatch9() const { return _isPatch9; }

    // ---- slicing and look ----
    void setRenderingType(RenderingType type);
    RenderingType getRenderingType() const { return _renderingType; }
    // Slicing on or off; a renderer that is not sliced also stops stretching.
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _renderingType == RenderingType::SLICE; }
    void setState(State state);
    State getState() const { return _brightState; }

    // ---- sizes ----
    Size getPreferredSize() const { return getContentSize(); }
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getOriginalSize() const { return _untrimmedSize; }

    void copyTo(Scale9Sprite* other) const;

protected:
    Scale9Sprite() = default;

    // Reads nine-patch insets from the texture (they win for good), else applies `capInsets`.
    void setupSlice9(Texture2D* texture, const Rect& capInsets);

    bool _isPatch9 = false;
    float _insetLeft = 0.0f;
    float _insetRight = 0.0f;
    float _insetTop = 0.0f;
    float _insetBottom = 0.0f;
    State _brightState = State::NORMAL;
    RenderingType _renderingType = RenderingType::SLICE;
};

} // namespace ui
} // namespace kiln
