#pragma once

#include "kiln/2d/TextFieldTTF.h"

#include <string>

namespace kiln::ui {

// The input label inside the text field widget: a text field with a character limit,
// password display and event flags that the widget turns into events once per frame. It is
// its own delegate. Characters are UTF-8 code points; malformed bytes count one each and
// are never read past the end. Main thread only.
class UIKLTextField : public TextFieldTTF, public TextFieldDelegate {
public:
    static UIKLTextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);

    void onEnter() override;

    // ---- input method ----
    void insertText(const char* text, size_t length) override;
    void deleteBackward() override;

    // ---- delegate: records what happened; refuses insertions past the limit ----
    bool onTextFieldAttachWithIME(TextFieldTTF* sender) override;
    bool onTextFieldDetachWithIME(TextFieldTTF* sender) override;
    bool onTextFieldInsertText(TextFieldTTF* sender, const char* text, size_t length) override;
    bool onTextFieldDeleteBackward(TextFieldTTF* sender, const char* deleted, size_t length) override;
    bool onVisit(TextFieldTTF* sender, Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    void setMaxLengthEnabled(bool enabled) { _maxLengthEnabled = enabled; }
    bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
    void setMaxLength(int length) { _maxLength = length; }
    int getMaxLength() const { return _maxLength; }
    // Shows one password style text per character of `text` (capped at the limit) through
    // the label alone; the field's own text is unchanged.
    void setPasswordText(const std::string& text);

    bool getAttachWithIMEFlag() const { return _attachWithIME; }
    void setAttachWithIMEFlag(bool value) { _attachWithIME = value; }
    bool getDetachWithIMEFlag() const { return _detachWithIME; }
    void setDetachWithIMEFlag(bool value) { _detachWithIME = value; }
    bool getInsertTextFlag() const { return _insertText; }
    void setInsertTextFlag(bool value) { _insertText = value; }
    bool getDeleteBackwardFlag() const { return _deleteBackward; }
    void setDeleteBackwardFlag(bool value) { _deleteBackward = value; }
    bool getEnterPressedFlag() const { return _enterPressed; }
    void setEnterPressedFlag(bool value) { _enterPressed = value; }

    // Characters in `text` as the field counts them.
    static int characterCount(const std::string& text) { return countCharacters(text); }
    // The first `count` characters of `text`, counted as the field counts them: each byte
    // that does not continue a UTF-8 sequence starts one.
    static std::string firstCharacters(const std::string& text, int count);

protected:
    UIKLTextField() = default;

    bool _maxLengthEnabled = false;
    int _maxLength = 0;
    bool _attachWithIME = false;
    bool _detachWithIME = false;
    bool _insertText = false;
    bool _deleteBackward = false;
    bool _enterPressed = false;
};

} // namespace kiln::ui
