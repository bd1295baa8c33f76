#pragma once

#include "kiln/ui/Widget.h"

#include <string>

namespace kiln {

class SpriteFrame;

namespace ui {

class Scale9Sprite;

// A widget showing one image through a nine-slice sprite, whole (stretched) or sliced.
// While slicing is on the widget keeps the size asked for; turning it off restores the
// earlier size rule. Main thread only.
class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(
        const std::string& imageFileName, TextureResType texType = TextureResType::LOCAL);

    bool init() override;
    virtual bool init(const std::string& imageFileName, TextureResType texType = TextureResType::LOCAL);
    std::string getDescription() const override { return "ImageView"; }

    // An empty name keeps the current image.
    void loadTexture(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void loadTexture(SpriteFrame* spriteFrame);
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }

    void ignoreContentAdaptWithSize(bool ignore) override;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override { return _imageTextureSize; }
    void setGLProgram(GLProgram* glProgram) override;
    void setGLProgramState(GLProgramState* glProgramState) override;

    // The cap insets limited to a picture of the given size (shared with the bar widgets).
    static Rect restrictCapInsets(const Rect& capInsets, const Size& textureSize);

protected:
    ImageView() = default;

    void initRenderer() override;
    void onSizeChanged() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override { return ImageView::create(); }
    void copySpecialProperties(Widget* model) override;
    void setupTexture();

    bool _scale9Enabled = false;
    bool _prevIgnoreSize = true;
    Rect _capInsets;
    Scale9Sprite* _imageRenderer = nullptr;
    TextureResType _imageTexType = TextureResType::LOCAL;
    Size _imageTextureSize;
    bool _imageRendererAdaptDirty = true;
    std::string _textureFile;
};

} // namespace ui
} // namespace kiln
