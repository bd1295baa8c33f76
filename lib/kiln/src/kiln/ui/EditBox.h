#pragma once

#include "kiln/base/IMEDelegate.h"
#include "kiln/math/Color.h"
#include "kiln/ui/Widget.h"

#include <memory>
#include <string>

namespace kiln {

class Label;

namespace ui {

class EditBox;
class EditBoxImpl;
class Scale9Sprite;

// What the owner of an edit box hears about editing. editBoxEditingDidEndWithAction is
// never called on the desktop.
class EditBoxDelegate {
public:
    enum class EditBoxEndAction { UNKNOWN = 0, TAB_TO_NEXT = 1, TAB_TO_PREVIOUS = 2, RETURN = 3 };

    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox*) { }
    virtual void editBoxEditingDidEnd(EditBox*) { }
    virtual void editBoxTextChanged(EditBox*, const std::string&) { }
    virtual void editBoxReturn(EditBox* editBox) = 0;
    virtual void editBoxEditingDidEndWithAction(EditBox*, EditBoxEndAction) { }
};

// A text entry in the scene: a nine-slice background with a text label and a
// placeholder label. Tapping it opens the platform's input surface, which copies every
// change back into the box; confirming keeps the typed text, cancelling (or the box
// leaving the scene) restores the text it had when the surface opened. The box keeps
// the settings its owner set and forwards each to its implementation, which owns the
// labels. Main thread only.
class EditBox : public Widget, public IMEDelegate {
public:
    enum class KeyboardReturnType { DEFAULT = 0, DONE = 1, SEND = 2, SEARCH = 3, GO = 4 };
    enum class InputMode {
        ANY = 0,
        EMAIL_ADDRESS = 1,
        NUMERIC = 2,
        PHONE_NUMBER = 3,
        URL = 4,
        DECIMAL = 5,
        SINGLE_LINE = 6
    };
    enum class InputFlag {
        PASSWORD = 0,
        SENSITIVE = 1,
        INITIAL_CAPS_WORD = 2,
        INITIAL_CAPS_SENTENCE = 3,
        INITIAL_CAPS_ALL_CHARACTERS = 4,
        LOWERCASE_ALL_CHARACTERS = 5
    };

    static EditBox* create(const Size& size, Scale9Sprite* background);

    ~EditBox() override;

    bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* background);
    std::string getDescription() const override { return "EditBox"; }

    void setDelegate(EditBoxDelegate* delegate);
    EditBoxDelegate* getDelegate() const { return _delegate; }

    // A null text is ignored by every text setter.
    void setText(const char* text);
    // What the box holds now, typed text included.
    std::string getText() const;
    void setPlaceHolder(const char* text);
    const std::string& getPlaceHolder() const { return _placeHolder; }
    void setFont(const char* fontName, int fontSize);
    void setPlaceholderFont(const char* fontName, int fontSize);
    void setFontColor(const Color3B& color);
    void setPlaceholderFontColor(const Color3B& color);
    void setInputMode(InputMode mode);
    InputMode getInputMode() const { return _editBoxInputMode; }
    void setInputFlag(InputFlag flag);
    InputFlag getInputFlag() const { return _editBoxInputFlag; }
    void setMaxLength(int maxLength);
    int getMaxLength() const { return _maxLength; }
    void setReturnType(KeyboardReturnType type);
    void setTextHorizontalAlignment(int alignment);

    void openKeyboard();
    void closeKeyboard();
    EditBoxImpl* getImpl() const { return _editBoxImpl.get(); }

    using Widget::setPosition;
    void setPosition(float x, float y) override;
    void setAnchorPoint(const Vec2& anchorPoint) override;
    void setContentSize(const Size& size) override;
    void setVisible(bool visible) override;
    void onEnter() override;
    void onExit() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    using Widget::draw;

    void keyboardWillShow(IMEKeyboardNotificationInfo& info) override;
    void keyboardWillHide(IMEKeyboardNotificationInfo& info) override;

protected:
    EditBox();

    void adaptRenderers() override;
    const std::string& getContentText() override;
    void touchDownAction(Ref* sender, TouchEventType type);

    std::unique_ptr<EditBoxImpl> _editBoxImpl;
    EditBoxDelegate* _delegate = nullptr;
    InputMode _editBoxInputMode = InputMode::SINGLE_LINE;
    InputFlag _editBoxInputFlag = InputFlag::LOWERCASE_ALL_CHARACTERS;
    Scale9Sprite* _backgroundSprite = nullptr;
    std::string _text;
    std::string _placeHolder;
    std::string _fontName;
    std::string _placeholderFontName;
    int _fontSize = -1;
    int _placeholderFontSize = -1;
    Color4B _colText = Color4B(255, 255, 255, 255);
    Color4B _colPlaceHolder = Color4B(166, 166, 166, 255);
    int _maxLength = 0;
    float _adjustHeight = 0;

private:
    Size _backgroundAdaptedSize;
    std::string _emptyContentText;
};

} // namespace ui
} // namespace kiln
