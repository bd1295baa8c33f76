#include "kiln/2d/TextFieldTTF.h"

#include "kiln/2d/LabelLetter.h"
#include "kiln/base/Director.h"
#include "kiln/base/IMEDispatcher.h"
#include "kiln/base/StringUtils.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/GLView.h"

namespace kiln {

TextFieldTTF::TextFieldTTF() = default;

TextFieldTTF::~TextFieldTTF() = default;

TextFieldTTF* TextFieldTTF::textFieldWithPlaceHolder(
    const std::string& placeholder, const std::string& fontName, float fontSize)
{
    auto* field = new TextFieldTTF();
    if (field->initWithPlaceHolder(placeholder, fontName, fontSize)) {
        field->autorelease();
        return field;
    }
    delete field;
    return nullptr;
}

bool TextFieldTTF::initWithPlaceHolder(
    const std::string& placeholder, const std::string& fontName, float fontSize)
{
    _placeHolder = placeholder;
    bool trueType = false;
    if (FileUtils::getInstance()->isFileExist(fontName)) {
        TrueTypeFontSpec spec;
        spec.fontFilePath = fontName;
        spec.fontSize = fontSize;
        trueType = setTrueTypeSpec(spec);
    }
    if (!trueType) {
        setSystemFontName(fontName);
        setSystemFontSize(fontSize);
    }
    Label::setTextColor(_colorSpaceHolder);
    Label::setString(_placeHolder);
    if (_currentLabelType == LabelKind::TRUE_TYPE)
        setCursorEnabled(true);
    return true;
}

int TextFieldTTF::countCharacters(const std::string& text)
{
    int count = 0;
    for (unsigned char byte : text) {
        if ((byte & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

// ---- input method ----

bool TextFieldTTF::attachWithIME()
{
    const bool attached = IMEDelegate::attachWithIME();
    if (attached) {
        if (GLView* view = Director::getInstance()->getOpenGLView())
            view->setIMEKeyboardState(true);
    }
    return attached;
}

bool TextFieldTTF::detachWithIME()
{
    const bool detached = IMEDelegate::detachWithIME();
    if (detached) {
        if (GLView* view = Director::getInstance()->getOpenGLView())
            view->setIMEKeyboardState(false);
    }
    return detached;
}

bool TextFieldTTF::canAttachWithIME()
{
    return !(_delegate && _delegate->onTextFieldAttachWithIME(this));
}

bool TextFieldTTF::canDetachWithIME()
{
    return !(_delegate && _delegate->onTextFieldDetachWithIME(this));
}

void TextFieldTTF::didAttachWithIME()
{
    setAttachWithIME(true);
}

void TextFieldTTF::didDetachWithIME()
{
    setAttachWithIME(false);
}

void TextFieldTTF::setAttachWithIME(bool attached)
{
    if (attached == _isAttachWithIME)
        return;
    _isAttachWithIME = attached;
    if (attached)
        setCursorPosition(static_cast<size_t>(_charCount));
    setString(_inputText);
}

void TextFieldTTF::insertText(const char* text, size_t length)
{
    if (!text)
        return;
    std::string insert(text, length);
    bool lineFeed = false;
    const size_t feed = insert.find('\n');
    if (feed != std::string::npos) {
        insert.erase(feed);
        length = feed;
        lineFeed = true;
    }

    if (length > 0) {
        if (_delegate && _delegate->onTextFieldInsertText(this, insert.c_str(), length))
            return;
        const int inserted = countCharacters(insert);
        _charCount += inserted;
        if (_cursorEnabled) {
            StringUtils::StringUTF8 content(_inputText);
            content.insert(_cursorPosition, insert);
            setCursorPosition(_cursorPosition + static_cast<size_t>(inserted));
            setString(content.getAsCharSequence());
        } else {
            setString(_inputText + insert);
        }
    }

    if (!lineFeed)
        return;
    if (_delegate && _delegate->onTextFieldInsertText(this, "\n", 1))
        return;
    detachWithIME();
}

void TextFieldTTF::deleteBackward()
{
    const size_t length = _inputText.length();
    if (length == 0)
        return;
    // The last character: its lead byte and the continuation bytes after it. A text made of
    // continuation bytes only loses them all.
    size_t deleteLength = 1;
    while (deleteLength < length
        && (static_cast<unsigned char>(_inputText[length - deleteLength]) & 0xC0) == 0x80)
        ++deleteLength;

    if (_delegate
        && _delegate->onTextFieldDeleteBackward(
            this, _inputText.c_str() + length - deleteLength, deleteLength))
        return;

    if (length <= deleteLength) {
        _inputText.clear();
        _charCount = 0;
        setCursorPosition(0);
        setString(_inputText);
        return;
    }

    if (_cursorEnabled) {
        if (_cursorPosition) {
            setCursorPosition(_cursorPosition - 1);
            StringUtils::StringUTF8 content(_inputText);
            content.deleteChar(_cursorPosition);
            _charCount = static_cast<int>(content.length());
            setString(content.getAsCharSequence());
        }
    } else {
        setString(_inputText.substr(0, length - deleteLength));
    }
}

void TextFieldTTF::controlKey(int keyCode)
{
    if (!_cursorEnabled)
        return;
    switch (keyCode) {
    case KEY_ESCAPE:
        detachWithIME();
        break;
    case KEY_HOME:
        setCursorPosition(0);
        setString(_inputText);
        break;
    case KEY_END:
        setCursorPosition(static_cast<size_t>(_charCount));
        setString(_inputText);
        break;
    case KEY_LEFT_ARROW:
        if (_cursorPosition) {
            setCursorPosition(_cursorPosition - 1);
            setString(_inputText);
        }
        break;
    case KEY_RIGHT_ARROW:
        if (_cursorPosition < static_cast<size_t>(_charCount)) {
            setCursorPosition(_cursorPosition + 1);
            setString(_inputText);
        }
        break;
    case KEY_DELETE:
        if (_cursorPosition < static_cast<size_t>(_charCount)) {
            StringUtils::StringUTF8 content(_inputText);
            content.deleteChar(_cursorPosition);
            setCursorPosition(_cursorPosition);
            _charCount = static_cast<int>(content.length());
            setString(content.getAsCharSequence());
        }
        break;
    default:
        break;
    }
}

// ---- content ----

void TextFieldTTF::setTextColor(const Color4B& color)
{
    _colorText = color;
    if (!_inputText.empty())
        Label::setTextColor(_colorText);
}

void TextFieldTTF::setColorSpaceHolder(const Color4B& color)
{
    _colorSpaceHolder = color;
    if (_inputText.empty())
        Label::setTextColor(_colorSpaceHolder);
}

void TextFieldTTF::setColorSpaceHolder(const Color3B& color)
{
    setColorSpaceHolder(Color4B(color, 255));
}

void TextFieldTTF::appendString(const std::string& text)
{
    insertText(text.data(), text.length());
}

void TextFieldTTF::setPlaceHolder(const std::string& text)
{
    _placeHolder = text;
    if (_inputText.empty()) {
        Label::setTextColor(_colorSpaceHolder);
        Label::setString(_placeHolder);
    }
}

void TextFieldTTF::setSecureTextEntry(bool value)
{
    if (_secureTextEntry != value) {
        _secureTextEntry = value;
        setString(_inputText);
    }
}

void TextFieldTTF::setPasswordTextStyle(const std::string& text)
{
    if (!text.empty() && text != _passwordStyleText) {
        _passwordStyleText = text;
        setString(_inputText);
    }
}

void TextFieldTTF::dropLetters()
{
    for (auto& entry : _letters)
        Node::removeChild(entry.second, false);
    _letters.clear();
}

void TextFieldTTF::setString(const std::string& text)
{
    std::string displayText;
    int charCount = 0;
    if (!text.empty()) {
        _inputText = text;
        displayText = _inputText;
        charCount = countCharacters(_inputText);
        if (_secureTextEntry) {
            displayText.clear();
            for (int i = 0; i < charCount; ++i)
                displayText += _passwordStyleText;
        }
    } else {
        _inputText.clear();
    }

    if (_cursorEnabled) {
        if (charCount != _charCount)
            _cursorPosition = static_cast<size_t>(charCount);
        // The letters move with the new text; they are rebuilt on demand.
        dropLetters();
    }

    if (_inputText.empty() && !(_cursorEnabled && _isAttachWithIME)) {
        Label::setTextColor(_colorSpaceHolder);
        Label::setString(_placeHolder);
    } else {
        makeStringSupportCursor(displayText);
        Label::setTextColor(_colorText);
        Label::setString(displayText);
    }
    _charCount = charCount;
}

void TextFieldTTF::makeStringSupportCursor(std::string& displayText)
{
    if (!_cursorEnabled || !_isAttachWithIME)
        return;
    const std::string cursor { '\b', _cursorChar };
    if (displayText.empty()) {
        displayText = cursor;
        return;
    }
    StringUtils::StringUTF8 content(displayText);
    if (_cursorPosition > content.length())
        _cursorPosition = content.length();
    auto chars = content.getString();
    chars.insert(chars.begin() + static_cast<std::ptrdiff_t>(_cursorPosition), cursor);
    displayText.clear();
    for (const std::string& ch : chars)
        displayText += ch;
}

// ---- cursor ----

void TextFieldTTF::setCursorEnabled(bool enabled)
{
    if (_currentLabelType != LabelKind::TRUE_TYPE || _cursorEnabled == enabled)
        return;
    _cursorEnabled = enabled;
    if (enabled) {
        _cursorPosition = static_cast<size_t>(_charCount);
        scheduleUpdate();
    } else {
        _cursorPosition = 0;
        unscheduleUpdate();
    }
}

void TextFieldTTF::setCursorPosition(size_t position)
{
    if (_cursorEnabled && position <= static_cast<size_t>(_charCount)) {
        _cursorPosition = position;
        _cursorShowingTime = 1.0f;
    }
}

void TextFieldTTF::setCursorChar(char cursor)
{
    if (_cursorChar != cursor) {
        _cursorChar = cursor;
        setString(_inputText);
    }
}

void TextFieldTTF::update(float delta)
{
    Label::update(delta);
    if (!_cursorEnabled || !_isAttachWithIME)
        return;
    _cursorShowingTime -= delta;
    if (_cursorShowingTime < -CURSOR_TIME_SHOW_HIDE)
        _cursorShowingTime = CURSOR_TIME_SHOW_HIDE;
    if (LabelLetter* cursor = getLetter(static_cast<int>(_cursorPosition) + 1)) {
        cursor->setOpacity(_cursorShowingTime >= 0 ? 255 : 0);
        cursor->setDirty(true);
    }
}

void TextFieldTTF::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (_delegate && _delegate->onVisit(this, renderer, parentTransform, parentFlags))
        return;
    Label::visit(renderer, parentTransform, parentFlags);
}

} // namespace kiln
