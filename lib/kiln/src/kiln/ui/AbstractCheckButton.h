#pragma once

#include "kiln/ui/Widget.h"

#include <string>

namespace kiln {

class Sprite;
class SpriteFrame;

namespace ui {

// Common base of the two-state widgets: a background box with a cross (check mark) over
// it, optional pictures for the pressed background and the disabled background and cross,
// and a selected flag that shows or hides the cross. Pressing without a pressed picture
// zooms the box; disabling without both disabled pictures greys it. Main thread only.
class AbstractCheckButton : public Widget {
public:
    enum class EventType { SELECTED = 0, UNSELECTED = 1 };

    bool init() override;
    virtual bool init(const std::string& backGround, const std::string& backGroundSelected,
        const std::string& cross, const std::string& backGroundDisabled,
        const std::string& frontCrossDisabled, TextureResType texType = TextureResType::LOCAL);

    void loadTextures(const std::string& backGround, const std::string& backGroundSelected,
        const std::string& cross, const std::string& backGroundDisabled,
        const std::string& frontCrossDisabled, TextureResType texType = TextureResType::LOCAL);
    void loadTextureBackGround(const std::string& file, TextureResType texType = TextureResType::LOCAL);
    void loadTextureBackGroundSelected(
        const std::string& file, TextureResType texType = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& file, TextureResType texType = TextureResType::LOCAL);
    void loadTextureBackGroundDisabled(
        const std::string& file, TextureResType texType = TextureResType::LOCAL);
    void loadTextureFrontCrossDisabled(
        const std::string& file, TextureResType texType = TextureResType::LOCAL);
    // Sprite-frame forms: the loaded flags are left as they are. A null frame changes nothing.
    void loadTextureBackGround(SpriteFrame* frame);
    void loadTextureBackGroundSelected(SpriteFrame* frame);
    void loadTextureFrontCross(SpriteFrame* frame);
    void loadTextureBackGroundDisabled(SpriteFrame* frame);
    void loadTextureFrontCrossDisabled(SpriteFrame* frame);

    void setSelected(bool selected);
    bool isSelected() const { return _isSelected; }
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

    Sprite* getRendererBackground() const { return _backGroundBoxRenderer; }
    Sprite* getRendererBackgroundSelected() const { return _backGroundSelectedBoxRenderer; }
    Sprite* getRendererFrontCross() const { return _frontCrossRenderer; }
    Sprite* getRendererBackgroundDisabled() const { return _backGroundBoxDisabledRenderer; }
    Sprite* getRendererFrontCrossDisabled() const { return _frontCrossDisabledRenderer; }

protected:
    AbstractCheckButton() = default;

    virtual void dispatchSelectChangedEvent(bool selected) = 0;

    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;
    void adaptRenderers() override;
    void copySpecialProperties(Widget* model) override;

    // Scales the renderer to the content size (1 while ignoring the size or for an empty
    // picture) and centres it. Returns false for an empty picture.
    bool fitRenderer(Sprite* renderer);
    void afterLoad(bool& adaptDirty);

    Sprite* _backGroundBoxRenderer = nullptr;
    Sprite* _backGroundSelectedBoxRenderer = nullptr;
    Sprite* _frontCrossRenderer = nullptr;
    Sprite* _backGroundBoxDisabledRenderer = nullptr;
    Sprite* _frontCrossDisabledRenderer = nullptr;
    bool _isSelected = true;
    bool _isBackgroundSelectedTextureLoaded = false;
    bool _isBackgroundDisabledTextureLoaded = false;
    bool _isFrontCrossDisabledTextureLoaded = false;
    TextureResType _backGroundTexType = TextureResType::LOCAL;
    TextureResType _backGroundSelectedTexType = TextureResType::LOCAL;
    TextureResType _frontCrossTexType = TextureResType::LOCAL;
    TextureResType _backGroundDisabledTexType = TextureResType::LOCAL;
    TextureResType _frontCrossDisabledTexType = TextureResType::LOCAL;
    float _zoomScale = 0.1f;
    float _backgroundTextureScaleX = 1.0f;
    float _backgroundTextureScaleY = 1.0f;
    bool _backGroundBoxRendererAdaptDirty = true;
    bool _backGroundSelectedBoxRendererAdaptDirty = true;
    bool _frontCrossRendererAdaptDirty = true;
    bool _backGroundBoxDisabledRendererAdaptDirty = true;
    bool _frontCrossDisabledRendererAdaptDirty = true;
    std::string _backGroundFileName;
    std::string _backGroundSelectedFileName;
    std::string _frontCrossFileName;
    std::string _backGroundDisabledFileName;
    std::string _frontCrossDisabledFileName;
};

} // namespace ui
} // namespace kiln
