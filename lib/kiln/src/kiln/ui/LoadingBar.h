#pragma once

#include "kiln/ui/Widget.h"

#include <string>

namespace kiln {

class SpriteFrame;

namespace ui {

class Scale9Sprite;

// Shows a percentage as a bar growing from the left or the right. Without nine-slice the bar
// picture is cut (its texture rectangle narrows) rather than squeezed; with nine-slice the
// sliced bar is resized. Main thread only.
class LoadingBar : public Widget {
public:
    enum class Direction { LEFT = 0, RIGHT = 1 };

    static LoadingBar* create();
    static LoadingBar* create(
        const std::string& textureName, TextureResType texType = TextureResType::LOCAL, float percentage = 0);

    std::string getDescription() const override { return "LoadingBar"; }

    // An empty name is ignored.
    void loadTexture(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void loadTexture(SpriteFrame* spriteFrame);

    void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    // Clamped to 0..100.
    void setPercent(float percent);
    float getPercent() const { return _percent; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }

    void ignoreContentAdaptWithSize(bool ignore) override;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override { return _barRendererTextureSize; }
    Scale9Sprite* getBarRenderer() const { return _barRenderer; }

protected:
    LoadingBar() = default;

    void initRenderer() override;
    void onSizeChanged() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override { return LoadingBar::create(); }
    void copySpecialProperties(Widget* model) override;

    void setupTexture();
    void updateProgressBar();
    void barRendererScaleChangedWithSize();
    void applyDirection();

    Direction _direction = Direction::LEFT;
    float _percent = 100.0f;
    float _totalLength = 0.0f;
    Scale9Sprite* _barRenderer = nullptr;
    TextureResType _renderBarTexType = TextureResType::LOCAL;
    Size _barRendererTextureSize;
    Rect _fullRect;
    bool _scale9Enabled = false;
    bool _prevIgnoreSize = true;
    Rect _capInsets;
    bool _barRendererAdaptDirty = true;
    std::string _textureFile;
};

} // namespace ui
} // namespace kiln
