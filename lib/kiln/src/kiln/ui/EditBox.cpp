#include "kiln/ui/EditBox.h"

#include "kiln/ui/EditBoxImpl.h"
#include "kiln/ui/EditBoxImplDesktop.h"
#include "kiln/ui/Scale9Sprite.h"

#include <algorithm>

namespace kiln::ui {

EditBox* EditBox::create(const Size& size, Scale9Sprite* background)
{
    auto* box = new EditBox();
    if (!box->initWithSizeAndBackgroundSprite(size, background)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

EditBox::EditBox() = default;

EditBox::~EditBox()
{
    _editBoxImpl.reset();
    if (_backgroundSprite)
        _backgroundSprite->release();
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* background)
{
    if (!Widget::init())
        return false;
    _editBoxImpl = std::make_unique<EditBoxImplDesktop>(this);
    _editBoxImpl->initWithSize(size);
    _editBoxImpl->setInputMode(static_cast<int>(InputMode::ANY));

    if (background)
        background->retain();
    if (_backgroundSprite)
        _backgroundSprite->release();
    _backgroundSprite = background;
    setContentSize(size);
    setPosition(Vec2::ZERO);
    if (_backgroundSprite) {
        _backgroundSprite->setPosition(size.width / 2, size.height / 2);
        _backgroundSprite->setContentSize(size);
        addProtectedChild(_backgroundSprite);
    }
    _backgroundAdaptedSize = size;
    setTouchEnabled(true);
    addTouchEventListener([this](Ref* sender, TouchEventType type) { touchDownAction(sender, type); });
    return true;
}

void EditBox::touchDownAction(Ref*, TouchEventType type)
{
    if (type == TouchEventType::ENDED && _editBoxImpl)
        _editBoxImpl->openKeyboard();
}

void EditBox::setDelegate(EditBoxDelegate* delegate)
{
    _delegate = delegate;
    if (_editBoxImpl)
        _editBoxImpl->setDelegate(delegate);
}

void EditBox::setText(const char* text)
{
    if (!text)
        return;
    _text = text;
    if (_editBoxImpl)
        _editBoxImpl->setText(text);
}

std::string EditBox::getText() const
{
    if (!_editBoxImpl)
        return std::string();
    const char* text = _editBoxImpl->getText();
    return text ? std::string(text) : std::string();
}

void EditBox::setPlaceHolder(const char* text)
{
    if (!text)
        return;
    _placeHolder = text;
    if (_editBoxImpl)
        _editBoxImpl->setPlaceHolder(text);
}

void EditBox::setFont(const char* fontName, int fontSize)
{
    _fontSize = fontSize;
    if (!fontName)
        return;
    _fontName = fontName;
    if (_editBoxImpl)
        _editBoxImpl->setFont(fontName, fontSize);
}

void EditBox::setPlaceholderFont(const char* fontName, int fontSize)
{
    _placeholderFontSize = fontSize;
    if (!fontName)
        return;
    _placeholderFontName = fontName;
    if (_editBoxImpl)
        _editBoxImpl->setPlaceholderFont(fontName, fontSize);
}

void EditBox::setFontColor(const Color3B& color)
{
    _colText = Color4B(color, 255);
    if (_editBoxImpl)
        _editBoxImpl->setFontColor(_colText);
}

void EditBox::setPlaceholderFontColor(const Color3B& color)
{
    _colPlaceHolder = Color4B(color, 255);
    if (_editBoxImpl)
        _editBoxImpl->setPlaceholderFontColor(_colPlaceHolder);
}

void EditBox::setInputMode(InputMode mode)
{
    _editBoxInputMode = mode;
    if (_editBoxImpl)
        _editBoxImpl->setInputMode(static_cast<int>(mode));
}

void EditBox::setInputFlag(InputFlag flag)
{
    _editBoxInputFlag = flag;
    if (_editBoxImpl)
        _editBoxImpl->setInputFlag(static_cast<int>(flag));
}

void EditBox::setMaxLength(int maxLength)
{
    _maxLength = maxLength;
    if (_editBoxImpl)
        _editBoxImpl->setMaxLength(maxLength);
}

void EditBox::setReturnType(KeyboardReturnType type)
{
    if (_editBoxImpl)
        _editBoxImpl->setReturnType(static_cast<int>(type));
}

void EditBox::setTextHorizontalAlignment(int alignment)
{
    if (_editBoxImpl)
        _editBoxImpl->setTextHorizontalAlignment(alignment);
}

void EditBox::openKeyboard()
{
    if (_editBoxImpl)
        _editBoxImpl->openKeyboard();
}

void EditBox::closeKeyboard()
{
    if (_editBoxImpl)
        _editBoxImpl->closeKeyboard();
}

void EditBox::setPosition(float x, float y)
{
    Widget::setPosition(x, y);
    if (_editBoxImpl)
        _editBoxImpl->setPosition(Vec2(x, y));
}

void EditBox::setAnchorPoint(const Vec2& anchorPoint)
{
    Widget::setAnchorPoint(anchorPoint);
    if (_editBoxImpl)
        _editBoxImpl->setAnchorPoint(anchorPoint);
}

void EditBox::setContentSize(const Size& size)
{
    Widget::setContentSize(size);
    if (_editBoxImpl)
        _editBoxImpl->setContentSize(size);
}

void EditBox::setVisible(bool visible)
{
    Widget::setVisible(visible);
    if (_editBoxImpl)
        _editBoxImpl->setVisible(visible);
}

void EditBox::onEnter()
{
    Widget::onEnter();
    if (_editBoxImpl)
        _editBoxImpl->onEnter();
}

void EditBox::onExit()
{
    Widget::onExit();
    if (_editBoxImpl)
        _editBoxImpl->closeKeyboard();
}

void EditBox::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    Widget::draw(renderer, transform, flags);
    // Only whether the transform changed matters to the platform side.
    if (_editBoxImpl)
        _editBoxImpl->draw(renderer, transform, flags & 1u);
}

void EditBox::adaptRenderers()
{
    const Size& size = getContentSize();
    if (!_backgroundSprite || size.equals(_backgroundAdaptedSize))
        return;
    _backgroundAdaptedSize = size;
    _backgroundSprite->setContentSize(size);
    _backgroundSprite->setPosition(size.width / 2, size.height / 2);
}

const std::string& EditBox::getContentText()
{
    return _emptyContentText;
}

void EditBox::keyboardWillShow(IMEKeyboardNotificationInfo& info)
{
    // The box's rectangle in world space.
    const Size& size = getContentSize();
    const Vec2 corners[] = { convertToWorldSpace(Vec2(0, 0)), convertToWorldSpace(Vec2(size.width, 0)),
        convertToWorldSpace(Vec2(0, size.height)), convertToWorldSpace(Vec2(size.width, size.height)) };
    Vec2 low = corners[0];
    Vec2 high = corners[0];
    for (const Vec2& corner : corners) {
        low = Vec2(std::min(low.x, corner.x), std::min(low.y, corner.y));
        high = Vec2(std::max(high.x, corner.x), std::max(high.y, corner.y));
    }
    Rect rect(low.x, low.y, high.x - low.x, high.y - low.y);
    rect.origin.y -= 4;
    if (!rect.intersectsRect(info.end))
        return;
    _adjustHeight = info.end.getMaxY() - rect.getMinY();
    if (_editBoxImpl)
        _editBoxImpl->doAnimationWhenKeyboardMove(info.duration, _adjustHeight);
}

void EditBox::keyboardWillHide(IMEKeyboardNotificationInfo& info)
{
    if (_editBoxImpl)
        _editBoxImpl->doAnimationWhenKeyboardMove(info.duration, -_adjustHeight);
}

} // namespace kiln::ui
