#include "kiln/2d/Menu.h"

#include "kiln/2d/MenuItem.h"
#include "kiln/base/Director.h"
#include "kiln/base/Touch.h"
#include "kiln/renderer/Camera.h"

#include <fmt/format.h>

namespace kiln {

Menu::~Menu() = default;

Menu* Menu::create()
{
    return createAutoreleased(new Menu(), [](Menu* menu) { return menu->init(); });
}

Menu* Menu::createWithArray(const Vector<MenuItem*>& items)
{
    return createAutoreleased(new Menu(), [&items](Menu* menu) { return menu->initWithArray(items); });
}

std::string Menu::getDescription() const
{
    return fmt::format("<Menu | Tag = {}>", _tag);
}

bool Menu::init()
{
    return initWithArray(Vector<MenuItem*>());
}

bool Menu::initWithArray(const Vector<MenuItem*>& items)
{
    if (!Layer::init())
        return false;
    _enabled = true;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    const Size winSize = Director::getInstance()->getWinSize();
    setContentSize(winSize);
    setPosition(winSize.width / 2, winSize.height / 2);
    int z = 0;
    for (MenuItem* item : items)
        addChild(item, static_cast<float>(z++));
    _selectedItem = nullptr;
    _state = WAITING;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setTouchMode(ONE_BY_ONE);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void Menu::removeChild(Node* child, bool cleanup)
{
    if (child && child == _selectedItem)
        _selectedItem = nullptr;
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup)
{
    Layer::removeAllChildrenWithCleanup(cleanup);
    _selectedItem = nullptr;
}

void Menu::onEnter()
{
    Layer::onEnter();
}

void Menu::onExit()
{
    if (_state == TRACKING_TOUCH) {
        if (_selectedItem) {
            _selectedItem->unselected();
            _selectedItem = nullptr;
        }
        _selectedWithCamera = nullptr;
        _state = WAITING;
    }
    Layer::onExit();
}

MenuItem* Menu::getItemForTouch(Touch* touch, const Camera* camera)
{
    if (!touch || !camera)
        return nullptr;
    const Vec2 location = touch->getLocation();
    for (Node* child : _children) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        const Size& size = item->getContentSize();
        if (isScreenPointInRect(
                location, camera, item->getWorldToNodeTransform(), Rect(0, 0, size.width, size.height)))
            return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*)
{
    const Camera* camera = Camera::getVisitingCamera();
    if (_state != WAITING || !_visible || !_enabled || !camera || !hasVisibleAncestors())
        return false;
    MenuItem* item = getItemForTouch(touch, camera);
    if (!item)
        return false;
    _selectedItem = item;
    _selectedWithCamera = camera;
    _selectedItem->selected();
    _state = TRACKING_TOUCH;
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*)
{
    if (_state != TRACKING_TOUCH)
        return;
    MenuItem* current = getItemForTouch(touch, _selectedWithCamera);
    if (current == _selectedItem)
        return;
    if (_selectedItem)
        _selectedItem->unselected();
    _selectedItem = current;
    if (_selectedItem)
        _selectedItem->selected();
}

void Menu::onTouchEnded(Touch*, Event*)
{
    if (_state != TRACKING_TOUCH)
        return;
    // The callback may remove the menu or the item: both live until this step ends.
    retain();
    if (MenuItem* item = _selectedItem) {
        _selectedItem = nullptr;
        item->retain();
        item->unselected();
        item->activate();
        item->release();
    }
    _selectedWithCamera = nullptr;
    _state = WAITING;
    release();
}

void Menu::onTouchCancelled(Touch*, Event*)
{
    if (_state != TRACKING_TOUCH)
        return;
    retain();
    if (_selectedItem) {
        _selectedItem->unselected();
        _selectedItem = nullptr;
    }
    _selectedWithCamera = nullptr;
    _state = WAITING;
    release();
}

} // namespace kiln
