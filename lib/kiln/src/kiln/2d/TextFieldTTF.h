#pragma once

#include "kiln/2d/Label.h"
#include "kiln/base/IMEDelegate.h"

#include <cstddef>
#include <string>

namespace kiln {

class TextFieldTTF;

// Observes a text field and may veto each step: returning true refuses the attach or
// detach, drops the insertion or deletion, or skips drawing.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool onTextFieldAttachWithIME(TextFieldTTF* /*sender*/) { return false; }
    virtual bool onTextFieldDetachWithIME(TextFieldTTF* /*sender*/) { return false; }
    virtual bool onTextFieldInsertText(TextFieldTTF* /*sender*/, const char* /*text*/, size_t /*length*/)
    {
        return false;
    }
    virtual bool onTextFieldDeleteBackward(
        TextFieldTTF* /*sender*/, const char* /*deleted*/, size_t /*length*/)
    {
        return false;
    }
    virtual bool onVisit(
        TextFieldTTF* /*sender*/, Renderer* /*renderer*/, const Mat4& /*transform*/, uint32_t /*flags*/)
    {
        return false;
    }
};

// A label that edits its own text through the input method. While attached it takes
// typed text, backspace and the cursor keys; while empty and not showing a cursor it shows
// the placeholder in its own colour; secure entry shows one password mark per character.
// With a TrueType font a cursor is drawn at the insertion point: the label's text then
// holds byte 8 followed by the cursor character, which the layout draws over the text
// without moving the pen, and the field blinks that letter from its per-frame update.
// Character positions count UTF-8 characters; text that is not well-formed UTF-8 counts
// as having none in the cursor paths. Main thread only.
class TextFieldTTF : public Label, public IMEDelegate {
public:
    static constexpr float CURSOR_TIME_SHOW_HIDE = 0.5f;
    static constexpr char CURSOR_DEFAULT_CHAR = '|';
    static constexpr int KEY_ESCAPE = 6;
    static constexpr int KEY_HOME = 21;
    static constexpr int KEY_DELETE = 23;
    static constexpr int KEY_END = 24;
    static constexpr int KEY_LEFT_ARROW = 26;
    static constexpr int KEY_RIGHT_ARROW = 27;

    static TextFieldTTF* textFieldWithPlaceHolder(
        const std::string& placeholder, const std::string& fontName, float fontSize);

    ~TextFieldTTF() override;

    bool initWithPlaceHolder(const std::string& placeholder, const std::string& fontName, float fontSize);

    TextFieldDelegate* getDelegate() const { return _delegate; }
    void setDelegate(TextFieldDelegate* delegate) { _delegate = delegate; }
    int getCharCount() const { return _charCount; }

    virtual const Color4B& getColorSpaceHolder() const { return _colorSpaceHolder; }
    virtual void setColorSpaceHolder(const Color4B& color);
    virtual void setColorSpaceHolder(const Color3B& color);
    virtual void appendString(const std::string& text);
    virtual void setPlaceHolder(const std::string& text);
    virtual const std::string& getPlaceHolder() const { return _placeHolder; }
    virtual void setSecureTextEntry(bool value);
    virtual void setPasswordTextStyle(const std::string& text);
    const std::string& getPasswordTextStyle() const { return _passwordStyleText; }
    virtual bool isSecureTextEntry() const { return _secureTextEntry; }

    void setTextColor(const Color4B& color) override;
    void setString(const std::string& text) override;
    // The content, never the placeholder.
    const std::string& getString() const override { return _inputText; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Label::visit;
    void update(float delta) override;

    // Cursor support, only for TrueType labels.
    void setCursorEnabled(bool enabled);
    bool isCursorEnabled() const { return _cursorEnabled; }
    void setCursorPosition(size_t position);
    size_t getCursorPosition() const { return _cursorPosition; }
    void setCursorChar(char cursor);
    float getCursorShowingTime() const { return _cursorShowingTime; }
    // Sets whether the field receives input, as the input method's handshake does.
    void setAttachWithIME(bool attached);
    bool isAttachedWithIME() const { return _isAttachWithIME; }

    bool attachWithIME() override;
    bool detachWithIME() override;

    // The input method's side (public so that tools and tests can drive a field directly).
    bool canAttachWithIME() override;
    void didAttachWithIME() override;
    bool canDetachWithIME() override;
    void didDetachWithIME() override;
    void insertText(const char* text, size_t length) override;
    void deleteBackward() override;
    void controlKey(int keyCode) override;
    const std::string& getContentText() override { return _inputText; }

protected:
    TextFieldTTF();

    // Puts byte 8 and the cursor character at the cursor position when the cursor shows.
    void makeStringSupportCursor(std::string& displayText);
    void dropLetters();
    static int countCharacters(const std::string& text);

    TextFieldDelegate* _delegate = nullptr;
    int _charCount = 0;
    std::string _inputText;
    std::string _placeHolder;
    Color4B _colorSpaceHolder { 127, 127, 127, 255 };
    Color4B _colorText { 255, 255, 255, 255 };
    bool _secureTextEntry = false;
    std::string _passwordStyleText = "\xe2\x80\xa2";
    bool _cursorEnabled = false;
    size_t _cursorPosition = 0;
    char _cursorChar = CURSOR_DEFAULT_CHAR;
    float _cursorShowingTime = 0.0f;
    bool _isAttachWithIME = false;
};

} // namespace kiln
