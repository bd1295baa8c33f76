#pragma once

#include <functional>
#include <string>

namespace ostrel {

// A native alert: title, message, up to two buttons and an optional one-line text
// field. The setters return the alert so that calls can be chained.
class IAlertView {
public:
    // Called once when the alert closes: whether it ended through the accept button,
    // and the text typed (empty without a text field).
    using Callback = std::function<void(bool accepted, const std::string& text)>;

    virtual ~IAlertView() = default;
    virtual IAlertView& setMessage(const std::string& text) = 0;
    virtual IAlertView& setTitle(const std::string& text) = 0;
    virtual IAlertView& setAcceptButton(const std::string& label) = 0;
    virtual IAlertView& setCancelButton(const std::string& label) = 0;
    // Non-zero asks for a text field.
    virtual IAlertView& setInput(int withInput) = 0;
    virtual void show(Callback callback) = 0;
};

} // namespace ostrel
