#include "kiln/ui/TextBMFont.h"

#include "kiln/2d/Label.h"
#include "kiln/base/ObjectFactory.h"

namespace kiln::ui {

namespace {
const ObjectFactory::TypeInfo textBMFontType(
    "TextBMFont", [] { return static_cast<Ref*>(TextBMFont::create()); });
} // namespace

TextBMFont* TextBMFont::create()
{
    return createAutoreleased(new TextBMFont(), [](TextBMFont* text) { return text->init(); });
}

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile)
{
    return createAutoreleased(new TextBMFont(), [&](TextBMFont* widget) {
        if (!widget->init()) {
            return false;
        }
        widget->setFntFile(fntFile);
        widget->setString(text);
        return true;
    });
}

bool TextBMFont::init()
{
    return Widget::init();
}

void TextBMFont::initRenderer()
{
    _labelBMFontRenderer = Label::create();
    addProtectedChild(_labelBMFontRenderer, -1, -1);
}

void TextBMFont::setFntFile(const std::string& fileName)
{
    if (fileName.empty()) {
        return;
    }
    _fntFileName = fileName;
    _labelBMFontRenderer->setBitmapFontFile(fileName, Vec2::ZERO);
    updateContentSizeWithTextureSize(_labelBMFontRenderer->getContentSize());
    _labelBMFontRendererAdaptDirty = true;
}

void TextBMFont::setString(const std::string& text)
{
    if (text == _labelBMFontRenderer->getString()) {
        return;
    }
    _stringValue = text;
    _labelBMFontRenderer->setString(text);
    updateContentSizeWithTextureSize(_labelBMFontRenderer->getContentSize());
    _labelBMFontRendererAdaptDirty = true;
}

Node* TextBMFont::getVirtualRenderer()
{
    return _labelBMFontRenderer;
}

Size TextBMFont::getVirtualRendererSize() const
{
    return _labelBMFontRenderer ? _labelBMFontRenderer->getContentSize() : Size::ZERO;
}

void TextBMFont::onSizeChanged()
{
    Widget::onSizeChanged();
    _labelBMFontRendererAdaptDirty = true;
}

void TextBMFont::adaptRenderers()
{
    if (_labelBMFontRendererAdaptDirty) {
        fitLabelToWidget(_labelBMFontRenderer, getContentSize(), _ignoreSize);
        _labelBMFontRendererAdaptDirty = false;
    }
}

void TextBMFont::copySpecialProperties(Widget* widget)
{
    if (auto* model = dynamic_cast<TextBMFont*>(widget)) {
        setFntFile(model->_fntFileName);
        setString(model->_stringValue);
    }
}

void fitLabelToWidget(Label* label, const Size& contentSize, bool ignoreSize)
{
    if (ignoreSize) {
        label->setScale(1.0f);
    } else {
        const Size& textSize = label->getContentSize();
        if (textSize.width <= 0.0f || textSize.height <= 0.0f) {
            label->setScale(1.0f);
            return;
        }
        label->setScaleX(contentSize.width / textSize.width);
        label->setScaleY(contentSize.height / textSize.height);
    }
    label->setPosition(contentSize.width * 0.5f, contentSize.height * 0.5f);
}

} // namespace kiln::ui
