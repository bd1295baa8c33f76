#include "kiln/ui/TextAtlas.h"

#include "kiln/2d/Label.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"
#include "kiln/ui/TextBMFont.h"

namespace kiln::ui {

TextAtlas* TextAtlas::create()
{
    return createAutoreleased(new TextAtlas(), [](TextAtlas* text) { return text->init(); });
}

TextAtlas* TextAtlas::create(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
    int itemHeight, const std::string& startCharMap)
{
    return createAutoreleased(new TextAtlas(), [&](TextAtlas* widget) {
        if (!widget->init()) {
            return false;
        }
        widget->setProperty(stringValue, charMapFile, itemWidth, itemHeight, startCharMap);
        return true;
    });
}

bool TextAtlas::init()
{
    return Widget::init();
}

void TextAtlas::initRenderer()
{
    _labelAtlasRenderer = Label::create();
    _labelAtlasRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addProtectedChild(_labelAtlasRenderer, -1, -1);
}

bool TextAtlas::setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
    int itemHeight, const std::string& startCharMap)
{
    // A cell that is empty or larger than the image would give a map without characters.
    Texture2D* texture
        = charMapFile.empty() ? nullptr : Director::getInstance()->getTextureCache()->addImage(charMapFile);
    if (!texture) {
        log("TextAtlas: cannot load the character map \"%s\"", charMapFile.c_str());
        return false;
    }
    if (itemWidth <= 0 || itemHeight <= 0 || itemWidth > texture->getPixelsWide()
        || itemHeight > texture->getPixelsHigh()) {
        log("TextAtlas: cell %d x %d does not fit the character map \"%s\" (%d x %d)", itemWidth, itemHeight,
            charMapFile.c_str(), texture->getPixelsWide(), texture->getPixelsHigh());
        return false;
    }
    _stringValue = stringValue;
    _charMapFileName = charMapFile;
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _startCharMap = startCharMap;
    const int startChar = startCharMap.empty() ? 0 : static_cast<unsigned char>(startCharMap[0]);
    _labelAtlasRenderer->setCharMap(charMapFile, itemWidth, itemHeight, startChar);
    _labelAtlasRenderer->setString(stringValue);
    updateContentSizeWithTextureSize(_labelAtlasRenderer->getContentSize());
    _labelAtlasRendererAdaptDirty = true;
    return true;
}

void TextAtlas::setString(const std::string& value)
{
    if (value == _labelAtlasRenderer->getString()) {
        return;
    }
    _stringValue = value;
    _labelAtlasRenderer->setString(value);
    updateContentSizeWithTextureSize(_labelAtlasRenderer->getContentSize());
    _labelAtlasRendererAdaptDirty = true;
}

Node* TextAtlas::getVirtualRenderer()
{
    return _labelAtlasRenderer;
}

Size TextAtlas::getVirtualRendererSize() const
{
    return _labelAtlasRenderer ? _labelAtlasRenderer->getContentSize() : Size::ZERO;
}

void TextAtlas::onSizeChanged()
{
    Widget::onSizeChanged();
    _labelAtlasRendererAdaptDirty = true;
}

void TextAtlas::adaptRenderers()
{
    if (_labelAtlasRendererAdaptDirty) {
        fitLabelToWidget(_labelAtlasRenderer, getContentSize(), _ignoreSize);
        _labelAtlasRendererAdaptDirty = false;
    }
}

void TextAtlas::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<TextAtlas*>(widget);
    if (model && !model->_charMapFileName.empty()) {
        setProperty(model->_stringValue, model->_charMapFileName, model->_itemWidth, model->_itemHeight,
            model->_startCharMap);
    }
}

} // namespace kiln::ui
