#pragma once

#include "kiln/base/IMEDelegate.h"
#include "kiln/ui/InputBoxPlatform.h"

#include <string>

namespace kiln {

class EventListenerTouchOneByOne;
class Label;
class Node;

namespace ui {

// The desktop input surface: a panel drawn over the running scene that takes the
// window's text input while open. Typed characters are filtered (digits only in numeric
// mode, upper-cased with the all-caps flag, held to the length limit in UTF-16 units);
// Backspace deletes, Enter confirms, Escape cancels, and taps on its two buttons do the
// same. While open it swallows every touch, so the game below receives none. One
// instance serves the whole process. Main thread only.
class InWindowInputBox : public InputBoxPlatform, public IMEDelegate {
public:
    static InWindowInputBox* instance();

    bool openWith(const InputBoxRequest& request, const TextChanged& textChanged, const Closed& closed);

    bool isOpen() const override { return _open; }
    void setText(const std::string& text) override;
    std::string getText() const override;
    void close(int buttonId) override;
    void dismiss() override;

    // What the panel shows, for the view and for tests.
    const std::string& getPrompt() const { return _request.prompt; }
    const std::string& getTitle() const { return _request.title; }
    std::string getConfirmCaption() const;
    std::string getCancelCaption() const { return "CANCEL"; }
    std::string getDisplayedText() const;
    Node* getPanel() const { return _panel; }
    Node* getConfirmButton() const { return _confirmButton; }
    Node* getCancelButton() const { return _cancelButton; }

    // The caption of the confirm button for a return type.
    static std::string confirmCaptionFor(int returnType);
    // UTF-8 to code points; each byte of a malformed sequence becomes U+FFFD.
    static std::u32string decodeLenient(const std::string& text);

protected:
    bool canAttachWithIME() override { return _open; }
    bool canDetachWithIME() override { return true; }
    void insertText(const char* text, size_t length) override;
    void deleteBackward() override;
    void controlKey(int keyCode) override;
    const std::string& getContentText() override;

private:
    InWindowInputBox() = default;

    bool accept(char32_t& ch) const;
    void changed();
    void shut();
    void buildPanel();
    void refreshPanel();

    bool _open = false;
    InputBoxRequest _request;
    std::u32string _text;
    std::string _contentText;
    TextChanged _textChanged;
    Closed _closed;
    Node* _panel = nullptr; // retained while open
    Label* _textLabel = nullptr;
    Node* _confirmButton = nullptr;
    Node* _cancelButton = nullptr;
    EventListenerTouchOneByOne* _touchListener = nullptr; // retained while open
};

} // namespace ui
} // namespace kiln
