#pragma once

#include "kiln/ui/EditBoxImpl.h"

#include <string>

namespace kiln {

class Label;

namespace ui {

// The desktop edit box: two labels on the box (the text, or its mask, and the
// placeholder) and the in-window input surface for typing. The surface is process-wide,
// so closing from any box cancels whatever is open. A box destroyed while its surface
// is open closes it without being called back. Main thread only.
class EditBoxImplDesktop : public EditBoxImpl {
public:
    explicit EditBoxImplDesktop(EditBox* editBox);
    ~EditBoxImplDesktop() override;

    bool initWithSize(const Size& size) override;
    void setFont(const char* fontName, int fontSize) override;
    void setFontColor(const Color4B& color) override;
    void setPlaceholderFont(const char* fontName, int fontSize) override;
    void setPlaceholderFontColor(const Color4B& color) override;
    void setInputMode(int inputMode) override { _inputMode = inputMode; }
    void setInputFlag(int inputFlag) override { _inputFlag = inputFlag; }
    void setMaxLength(int maxLength) override { _maxLength = maxLength; }
    int getMaxLength() override { return _maxLength; }
    void setTextHorizontalAlignment(int) override { }
    void setReturnType(int returnType) override { _returnType = returnType; }
    bool isEditing() override { return _editing; }
    void setText(const char* text) override;
    const char* getText() override { return _text.c_str(); }
    void setPlaceHolder(const char* text) override;
    void doAnimationWhenKeyboardMove(float, float) override { }
    void openKeyboard() override;
    void closeKeyboard() override;
    void setPosition(const Vec2&) override { }
    void setVisible(bool) override { }
    void setContentSize(const Size&) override { }
    void setAnchorPoint(const Vec2&) override { }
    void draw(Renderer*, const Mat4&, uint32_t) override { }
    void onEnter() override { }

    Label* getLabel() const { return _label; }
    Label* getPlaceholderLabel() const { return _labelPlaceHolder; }
    int getInputMode() const { return _inputMode; }
    int getInputFlag() const { return _inputFlag; }

private:
    void onInputBoxTextChange(const std::string& text);
    void onInputBoxClose(int buttonId);

    Label* _label = nullptr; // child of the box
    Label* _labelPlaceHolder = nullptr; // child of the box
    int _inputMode = 6; // SINGLE_LINE
    int _inputFlag = 4; // INITIAL_CAPS_ALL_CHARACTERS
    int _returnType = 0;
    std::string _text;
    std::string _placeHolder;
    Color4B _colText = Color4B(255, 255, 255, 255);
    Color4B _colPlaceHolder = Color4B(166, 166, 166, 255);
    int _maxLength = -1;
    Size _editSize;
    std::string _dialogText;
    std::string _textAtOpen;
    bool _editing = false;
    bool _ownsInputBox = false;
};

} // namespace ui
} // namespace kiln
