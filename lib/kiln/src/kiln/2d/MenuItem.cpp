#include "kiln/2d/MenuItem.h"

#include "kiln/2d/Sprite.h"

#include <fmt/format.h>

namespace kiln {

// ---- MenuItem ----

MenuItem::~MenuItem() = default;

MenuItem* MenuItem::create()
{
    return create(nullptr);
}

MenuItem* MenuItem::create(const Callback& callback)
{
    return createAutoreleased(
        new MenuItem(), [&](MenuItem* item) { return item->initWithCallback(callback); });
}

std::string MenuItem::getDescription() const
{
    return fmt::format("<MenuItem | tag = {}>", _tag);
}

bool MenuItem::initWithCallback(const Callback& callback)
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _callback = callback;
    _selected = false;
    _enabled = true;
    return true;
}

void MenuItem::activate()
{
    if (_enabled && _callback)
        _callback(this, _callbackString);
}

void MenuItem::selected()
{
    _selected = true;
}

void MenuItem::unselected()
{
    _selected = false;
}

void MenuItem::setEnabled(bool enabled)
{
    _enabled = enabled;
}

// ---- MenuItemSprite ----

MenuItemSprite* MenuItemSprite::create(
    Node* normalSprite, Node* selectedSprite, Node* disabledSprite, const Callback& callback)
{
    return createAutoreleased(new MenuItemSprite(), [&](MenuItemSprite* item) {
        return item->initWithNormalSprite(normalSprite, selectedSprite, disabledSprite, callback);
    });
}

bool MenuItemSprite::initWithNormalSprite(
    Node* normalSprite, Node* selectedSprite, Node* disabledSprite, const Callback& callback)
{
    initWithCallback(callback);
    setNormalImage(normalSprite);
    setSelectedImage(selectedSprite);
    setDisabledImage(disabledSprite);
    if (_normalImage)
        setContentSize(_normalImage->getContentSize());
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image)
{
    if (image) {
        addChild(image);
        image->setAnchorPoint(Vec2(0, 0));
    }
    if (slot)
        removeChild(slot, true);
    slot = image;
}

void MenuItemSprite::setNormalImage(Node* image)
{
    if (image == _normalImage)
        return;
    replaceImage(_normalImage, image);
    if (_normalImage)
        setContentSize(_normalImage->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image)
{
    // Passing the stored image again would add it twice before removing it.
    if (image == _normalImage || image == _selectedImage)
        return;
    replaceImage(_selectedImage, image);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image)
{
    if (image == _normalImage || image == _disabledImage)
        return;
    replaceImage(_disabledImage, image);
    updateImagesVisibility();
}

void MenuItemSprite::selected()
{
    MenuItem::selected();
    if (!_normalImage)
        return;
    if (_disabledImage)
        _disabledImage->setVisible(false);
    if (_selectedImage) {
        _normalImage->setVisible(false);
        _selectedImage->setVisible(true);
    } else {
        _normalImage->setVisible(true);
    }
}

void MenuItemSprite::unselected()
{
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled)
{
    if (_enabled == enabled)
        return;
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility()
{
    const bool showDisabled = !_enabled && _disabledImage;
    if (_normalImage)
        _normalImage->setVisible(!showDisabled);
    if (_selectedImage)
        _selectedImage->setVisible(false);
    if (_disabledImage)
        _disabledImage->setVisible(showDisabled);
}

// ---- MenuItemImage ----

MenuItemImage* MenuItemImage::create()
{
    return createAutoreleased(new MenuItemImage(), [](MenuItemImage* item) { return item->init(); });
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
    const std::string& disabledImage, const Callback& callback)
{
    return createAutoreleased(new MenuItemImage(), [&](MenuItemImage* item) {
        return item->initWithNormalImage(normalImage, selectedImage, disabledImage, callback);
    });
}

bool MenuItemImage::init()
{
    return initWithNormalImage(std::string(), std::string(), std::string(), nullptr);
}

bool MenuItemImage::initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
    const std::string& disabledImage, const Callback& callback)
{
    auto sprite
        = [](const std::string& file) -> Node* { return file.empty() ? nullptr : Sprite::create(file); };
    return initWithNormalSprite(sprite(normalImage), sprite(selectedImage), sprite(disabledImage), callback);
}

} // namespace kiln
