#include "kiln/ui/UIKLTextField.h"

namespace kiln::ui {

namespace {
bool isContinuationByte(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}
} // namespace

UIKLTextField* UIKLTextField::create(
    const std::string& placeholder, const std::string& fontName, float fontSize)
{
    auto* field = new UIKLTextField();
    if (!field->initWithPlaceHolder("", fontName, fontSize)) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    if (!placeholder.empty()) {
        field->setPlaceHolder(placeholder);
    }
    return field;
}

void UIKLTextField::onEnter()
{
    TextFieldTTF::onEnter();
    setDelegate(this);
}

std::string UIKLTextField::firstCharacters(const std::string& text, int count)
{
    if (count <= 0) {
        return std::string();
    }
    int seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!isContinuationByte(static_cast<unsigned char>(text[i])) && seen++ == count) {
            return text.substr(0, i);
        }
    }
    return text;
}

void UIKLTextField::insertText(const char* text, size_t length)
{
    if (!text) {
        return;
    }
    std::string insert(text, length);
    if (insert == "\n") {
        _enterPressed = true;
    } else if (_maxLengthEnabled) {
        const int current = countCharacters(getString());
        if (current >= _maxLength) {
            if (isSecureTextEntry()) {
                setPasswordText(getString());
            }
            return;
        }
        if (current + countCharacters(insert) > _maxLength) {
            insert = firstCharacters(insert, _maxLength - current);
        }
    }
    TextFieldTTF::insertText(insert.c_str(), insert.size());
    if (isSecureTextEntry() && countCharacters(getString()) > 0) {
        setPasswordText(getString());
    }
}

void UIKLTextField::deleteBackward()
{
    TextFieldTTF::deleteBackward();
    if (countCharacters(getString()) > 0 && isSecureTextEntry()) {
        setPasswordText(getString());
    }
}

void UIKLTextField::setPasswordText(const std::string& text)
{
    int count = countCharacters(text);
    if (_maxLengthEnabled && count > _maxLength) {
        count = _maxLength;
    }
    std::string mask;
    for (int i = 0; i < count; ++i) {
        mask += getPasswordTextStyle();
    }
    Label::setString(mask);
}

bool UIKLTextField::onTextFieldAttachWithIME(TextFieldTTF*)
{
    _attachWithIME = true;
    return false;
}

bool UIKLTextField::onTextFieldDetachWithIME(TextFieldTTF*)
{
    _detachWithIME = true;
    return false;
}

bool UIKLTextField::onTextFieldInsertText(TextFieldTTF*, const char* text, size_t length)
{
    if (length == 1 && text && text[0] == '\n') {
        _enterPressed = true;
        return false;
    }
    _insertText = true;
    return _maxLengthEnabled && countCharacters(getString()) >= _maxLength;
}

bool UIKLTextField::onTextFieldDeleteBackward(TextFieldTTF*, const char*, size_t)
{
    _deleteBackward = true;
    return false;
}

bool UIKLTextField::onVisit(TextFieldTTF*, Renderer*, const Mat4&, uint32_t)
{
    return false;
}

} // namespace kiln::ui
