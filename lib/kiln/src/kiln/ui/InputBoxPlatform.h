#pragma once

#include <functional>
#include <string>

namespace kiln::ui {

// What an edit box asks of the surface it types in.
struct InputBoxRequest {
    std::string title;
    std::string prompt;
    std::string text;
    int maxLength = 0; // UTF-16 units; 0 or less: no limit
    int returnType = 0; // EditBox::KeyboardReturnType
    int inputMode = 6; // EditBox::InputMode
    int inputFlag = 4; // EditBox::InputFlag
};

// The platform surface an edit box opens for typing: a prompt, the text, and confirm
// and cancel buttons. At most one is open in the process at a time. It reports every
// change of the text and its closing; programmatic setText reports nothing. Main thread
// only.
class InputBoxPlatform {
public:
    static constexpr int BUTTON_OK = 1;
    static constexpr int BUTTON_CANCEL = 2;

    using TextChanged = std::function<void(const std::string& text)>;
    using Closed = std::function<void(int buttonId)>;

    virtual ~InputBoxPlatform() = default;

    // The surface that is open now, or null.
    static InputBoxPlatform* current();
    // Opens the platform's surface; false when one is open already.
    static bool open(const InputBoxRequest& request, const TextChanged& textChanged, const Closed& closed);

    virtual bool isOpen() const = 0;
    // Replaces the text (cut to the length limit); keeps the caret at the end.
    virtual void setText(const std::string& text) = 0;
    virtual std::string getText() const = 0;
    // Closes and reports `buttonId` through the closed callback.
    virtual void close(int buttonId) = 0;
    // Closes without reporting anything (the requester is going away).
    virtual void dismiss() = 0;
};

} // namespace kiln::ui
