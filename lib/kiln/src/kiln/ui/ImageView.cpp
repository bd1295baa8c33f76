#include "kiln/ui/ImageView.h"

#include "kiln/2d/SpriteFrame.h"
#include "kiln/ui/Scale9Sprite.h"

namespace kiln::ui {

ImageView* ImageView::create()
{
    return createAutoreleased(new ImageView(), [](ImageView* view) { return view->init(); });
}

ImageView* ImageView::create(const std::string& imageFileName, TextureResType texType)
{
    return createAutoreleased(
        new ImageView(), [&](ImageView* view) { return view->init(imageFileName, texType); });
}

bool ImageView::init()
{
    if (!Widget::init()) {
        return false;
    }
    _imageTexType = TextureResType::LOCAL;
    return true;
}

bool ImageView::init(const std::string& imageFileName, TextureResType texType)
{
    if (!Widget::init()) {
        return false;
    }
    loadTexture(imageFileName, texType);
    return true;
}

void ImageView::initRenderer()
{
    _imageRenderer = Scale9Sprite::create();
    _imageRenderer->setRenderingType(Scale9Sprite::RenderingType::SIMPLE);
    addProtectedChild(_imageRenderer, -1, -1);
}

void ImageView::loadTexture(const std::string& fileName, TextureResType texType)
{
    if (fileName.empty()) {
        return;
    }
    _textureFile = fileName;
    _imageTexType = texType;
    if (texType == TextureResType::LOCAL) {
        _imageRenderer->initWithFile(fileName);
    } else {
        _imageRenderer->initWithSpriteFrameName(fileName);
    }
    // A size rule that keeps the size asked for starts from the picture's size.
    if (!_ignoreSize && _customSize.equals(Size::ZERO)) {
        _customSize = _imageRenderer->getContentSize();
    }
    setupTexture();
}

void ImageView::loadTexture(SpriteFrame* spriteFrame)
{
    _imageRenderer->initWithSpriteFrame(spriteFrame);
    setupTexture();
}

void ImageView::setupTexture()
{
    _imageTextureSize = _imageRenderer->getContentSize();
    updateChildrenDisplayedRGBA();
    updateContentSizeWithTextureSize(_imageTextureSize);
    _imageRendererAdaptDirty = true;
}

Rect ImageView::restrictCapInsets(const Rect& capInsets, const Size& textureSize)
{
    Rect result = capInsets;
    if (textureSize.width < capInsets.size.width) {
        result.origin.x = textureSize.width / 2;
        result.size.width = textureSize.width > 0 ? 1.0f : 0.0f;
    }
    if (textureSize.height < capInsets.size.height) {
        result.origin.y = textureSize.height / 2;
        result.size.height = textureSize.height > 0 ? 1.0f : 0.0f;
    }
    return result;
}

void ImageView::setCapInsets(const Rect& capInsets)
{
    _capInsets = restrictCapInsets(capInsets, _imageTextureSize);
    if (_scale9Enabled) {
        _imageRenderer->setCapInsets(_capInsets);
    }
}

void ImageView::setScale9Enabled(bool enabled)
{
    if (_scale9Enabled == enabled) {
        return;
    }
    _scale9Enabled = enabled;
    _imageRenderer->setRenderingType(
        enabled ? Scale9Sprite::RenderingType::SLICE : Scale9Sprite::RenderingType::SIMPLE);
    if (_scale9Enabled) {
        const bool ignoreBefore = _ignoreSize;
        ignoreContentAdaptWithSize(false);
        _prevIgnoreSize = ignoreBefore;
    } else {
        ignoreContentAdaptWithSize(_prevIgnoreSize);
    }
    setCapInsets(_capInsets);
    _imageRendererAdaptDirty = true;
}

void ImageView::ignoreContentAdaptWithSize(bool ignore)
{
    if (_scale9Enabled && ignore) {
        return;
    }
    Widget::ignoreContentAdaptWithSize(ignore);
    _prevIgnoreSize = ignore;
}

Node* ImageView::getVirtualRenderer()
{
    return _imageRenderer;
}

void ImageView::setGLProgram(GLProgram* glProgram)
{
    Widget::setGLProgram(glProgram);
    _imageRenderer->setGLProgram(glProgram);
}

void ImageView::setGLProgramState(GLProgramState* glProgramState)
{
    Widget::setGLProgramState(glProgramState);
    _imageRenderer->setGLProgramState(glProgramState);
}

void ImageView::onSizeChanged()
{
    Widget::onSizeChanged();
    _imageRendererAdaptDirty = true;
}

void ImageView::adaptRenderers()
{
    if (!_imageRendererAdaptDirty) {
        return;
    }
    _imageRendererAdaptDirty = false;
    _imageRenderer->setPreferredSize(getContentSize());
    _imageRenderer->setPosition(getContentSize().width / 2, getContentSize().height / 2);
}

void ImageView::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<ImageView*>(widget);
    if (!model) {
        return;
    }
    _prevIgnoreSize = model->_prevIgnoreSize;
    setScale9Enabled(model->_scale9Enabled);
    if (model->_imageRenderer) {
        loadTexture(model->_imageRenderer->getSpriteFrame());
    }
    setCapInsets(model->_capInsets);
}

} // namespace kiln::ui
