#include "kiln/ui/EditBoxImplDesktop.h"

#include "kiln/2d/Label.h"
#include "kiln/ui/EditBox.h"
#include "kiln/ui/InWindowInputBox.h"
#include "kiln/ui/InputBoxPlatform.h"

namespace kiln::ui {

EditBoxImplDesktop::EditBoxImplDesktop(EditBox* editBox)
    : EditBoxImpl(editBox)
{
}

EditBoxImplDesktop::~EditBoxImplDesktop()
{
    // Callbacks must never reach a destroyed box.
    if (_ownsInputBox) {
        if (InputBoxPlatform* box = InputBoxPlatform::current())
            box->dismiss();
    }
}

bool EditBoxImplDesktop::initWithSize(const Size& size)
{
    const float fontSize = size.height - 12;
    _label = Label::create();
    _label->setSystemFontSize(fontSize);
    _label->setAnchorPoint(Vec2(0, 0.5f));
    _label->setPosition(5, size.height / 2);
    _label->setTextColor(_colText);
    _editBox->addChild(_label);

    _labelPlaceHolder = Label::create();
    _labelPlaceHolder->setSystemFontSize(fontSize);
    _labelPlaceHolder->setAnchorPoint(Vec2(0, 0.5f));
    _labelPlaceHolder->setPosition(5, size.height / 2);
    _labelPlaceHolder->setVisible(false);
    _labelPlaceHolder->setTextColor(_colPlaceHolder);
    _editBox->addChild(_labelPlaceHolder);

    _editSize = size;
    return true;
}

void EditBoxImplDesktop::setFont(const char* fontName, int fontSize)
{
    for (Label* label : { _label, _labelPlaceHolder }) {
        if (!label)
            continue;
        if (fontName && *fontName)
            label->setSystemFontName(fontName);
        if (fontSize > 0)
            label->setSystemFontSize(static_cast<float>(fontSize));
    }
}

void EditBoxImplDesktop::setPlaceholderFont(const char* fontName, int fontSize)
{
    if (!_labelPlaceHolder)
        return;
    if (fontName && *fontName)
        _labelPlaceHolder->setSystemFontName(fontName);
    if (fontSize > 0)
        _labelPlaceHolder->setSystemFontSize(static_cast<float>(fontSize));
}

void EditBoxImplDesktop::setFontColor(const Color4B& color)
{
    _colText = color;
    if (_label)
        _label->setTextColor(color);
}

void EditBoxImplDesktop::setPlaceholderFontColor(const Color4B& color)
{
    _colPlaceHolder = color;
    if (_labelPlaceHolder)
        _labelPlaceHolder->setTextColor(color);
}

void EditBoxImplDesktop::setPlaceHolder(const char* text)
{
    if (!text)
        return;
    _placeHolder = text;
    if (!_placeHolder.empty() && _text.empty() && _labelPlaceHolder)
        _labelPlaceHolder->setVisible(true);
    if (_labelPlaceHolder)
        _labelPlaceHolder->setString(_placeHolder);
}

void EditBoxImplDesktop::setText(const char* text)
{
    if (!text || _text == text)
        return;
    _text = text;
    if (_editing && _ownsInputBox) {
        if (InputBoxPlatform* box = InputBoxPlatform::current())
            box->setText(_text);
    }
    if (!_label || !_labelPlaceHolder)
        return;
    if (_text.empty()) {
        _labelPlaceHolder->setVisible(true);
        _label->setString("");
        return;
    }
    _labelPlaceHolder->setVisible(false);
    if (_inputFlag == static_cast<int>(EditBox::InputFlag::PASSWORD)) {
        // One mask character per character; malformed bytes count one each.
        _label->setString(std::string(InWindowInputBox::decodeLenient(_text).size(), '*'));
    } else {
        _label->setString(_text);
    }
    const float limit = _editSize.width - 10;
    const Size size = _label->getContentSize();
    if (size.width > limit)
        _label->setDimensions(limit, size.height);
}

void EditBoxImplDesktop::openKeyboard()
{
    if (InputBoxPlatform::current())
        return;
    if (_delegate)
        _delegate->editBoxEditingDidBegin(_editBox);
    _editing = true;
    const std::string placeholder = _labelPlaceHolder ? _labelPlaceHolder->getString() : std::string();
    InputBoxRequest request;
    request.title = "Input";
    request.prompt = placeholder.empty() ? "Enter value" : placeholder;
    _dialogText = getText();
    _textAtOpen = _dialogText;
    request.text = _dialogText;
    request.maxLength = _maxLength;
    request.returnType = _returnType;
    request.inputMode = _inputMode;
    request.inputFlag = _inputFlag;
    _ownsInputBox = InputBoxPlatform::open(
        request, [this](const std::string& text) { onInputBoxTextChange(text); },
        [this](int buttonId) { onInputBoxClose(buttonId); });
}

void EditBoxImplDesktop::onInputBoxTextChange(const std::string& text)
{
    _dialogText = text;
    _editing = false;
    setText(text.c_str());
    _editing = true;
    if (_delegate)
        _delegate->editBoxTextChanged(_editBox, text);
}

void EditBoxImplDesktop::onInputBoxClose(int buttonId)
{
    _ownsInputBox = false;
    _editing = false;
    const std::string text = buttonId == InputBoxPlatform::BUTTON_OK ? _dialogText : _textAtOpen;
    setText(text.c_str());
    if (_delegate) {
        _delegate->editBoxTextChanged(_editBox, getText());
        _delegate->editBoxEditingDidEnd(_editBox);
        _delegate->editBoxReturn(_editBox);
    }
}

void EditBoxImplDesktop::closeKeyboard()
{
    if (InputBoxPlatform* box = InputBoxPlatform::current())
        box->close(InputBoxPlatform::BUTTON_CANCEL);
    _editing = false;
}

} // namespace kiln::ui
