#pragma once

#include "kiln/ui/Widget.h"

#include <functional>
#include <string>

namespace kiln::ui {

class UIKLTextField;

// The older text field callback form: (sender, event type).
enum class TextFieldEventType {
    ATTACH_WITH_IME = 0,
    DETACH_WITH_IME = 1,
    INSERT_TEXT = 2,
    DELETE_BACKWARD = 3,
    ENTER = 4
};
using SEL_TextFieldEvent = void (Ref::*)(Ref*, TextFieldEventType);

// The widget set's in-scene text input: typed text goes straight into a label through the
// input method. A tap on the field attaches it to the input method, a touch elsewhere that
// reaches it detaches it. What happened during a frame is reported once per frame in a
// fixed order: detach, attach, delete, enter, insert. Main thread only.
class TextField : public Widget {
public:
    enum class EventType {
        ATTACH_WITH_IME = 0,
        DETACH_WITH_IME = 1,
        INSERT_TEXT = 2,
        DELETE_BACKWARD = 3,
        ENTER = 4
    };
    using ccTextFieldCallback = std::function<void(Ref*, EventType)>;

    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);

    bool init() override;
    std::string getDescription() const override { return "TextField"; }

    // Text over the limit is cut to it.
    void setString(const std::string& text);
    const std::string& getString() const;
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const;
    void setFontSize(int size);
    int getFontSize() const { return _fontSize; }
    // An existing file is a TrueType font; any other name is a system font name.
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }

    void setMaxLengthEnabled(bool enabled);
    bool isMaxLengthEnabled() const;
    void setMaxLength(int length);
    int getMaxLength() const;
    void setPasswordEnabled(bool enabled);
    bool isPasswordEnabled() const;
    void setPasswordStyleText(const std::string& styleText);
    const std::string& getPasswordStyleText() const;

    void setTouchAreaEnabled(bool enabled) { _useTouchArea = enabled; }
    void setTouchSize(const Size& size);
    Size getTouchSize() const { return Size(_touchWidth, _touchHeight); }

    void addEventListenerTextField(Ref* target, SEL_TextFieldEvent selector);
    void addEventListener(const ccTextFieldCallback& callback) { _eventCallback = callback; }

    virtual void didNotSelectSelf();
    virtual Size getAutoRenderSize();
    bool hitTest(const Vec2& point, const Camera* camera, Vec3* nodePoint) const override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onEnter() override;
    void update(float delta) override;

    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;
    UIKLTextField* getTextFieldRenderer() const { return _textFieldRenderer; }

protected:
    TextField() = default;

    void initRenderer() override;
    void onSizeChanged() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override { return TextField::create(); }
    void copySpecialProperties(Widget* model) override;
    void rendererChanged();
    void sendEvent(EventType type);

    UIKLTextField* _textFieldRenderer = nullptr;
    float _touchWidth = 0.0f;
    float _touchHeight = 0.0f;
    bool _useTouchArea = false;
    Ref* _textFieldEventListener = nullptr;
    SEL_TextFieldEvent _textFieldEventSelector = nullptr;
    ccTextFieldCallback _eventCallback;
    bool _textFieldRendererAdaptDirty = true;
    std::string _fontName = "Thonburi";
    int _fontSize = 10;
    enum class FontType { SYSTEM = 0, TTF = 1 } _fontType = FontType::SYSTEM;
};

} // namespace kiln::ui
