#pragma once

#include "kiln/math/Rect.h"

#include <string>

namespace kiln {

// What an on-screen keyboard reports when it moves; nothing on the desktop sends it.
struct IMEKeyboardNotificationInfo {
    Rect begin;
    Rect end;
    float duration = 0.f;
};

// A receiver of typed text (text fields, edit boxes). Every delegate is known to the
// IME dispatcher from construction to destruction; at most one is attached at a time
// and only that one receives text. Main thread only.
//
// Attaching is a handshake: the attached delegate must agree to let go
// (`canDetachWithIME`) and the new one to take over (`canAttachWithIME`). With the
// default answers a delegate never attaches.
class IMEDelegate {
public:
    virtual ~IMEDelegate();

    virtual bool attachWithIME();
    virtual bool detachWithIME();

protected:
    friend class IMEDispatcher;

    IMEDelegate();

    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() { }
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() { }

    // `text` holds `length` UTF-8 bytes and is not zero-terminated.
    virtual void insertText(const char* /*text*/, size_t /*length*/) { }
    virtual void deleteBackward() { }
    virtual void controlKey(int /*keyCode*/) { }
    virtual const std::string& getContentText();

    virtual void keyboardWillShow(IMEKeyboardNotificationInfo& /*info*/) { }
    virtual void keyboardDidShow(IMEKeyboardNotificationInfo& /*info*/) { }
    virtual void keyboardWillHide(IMEKeyboardNotificationInfo& /*info*/) { }
    virtual void keyboardDidHide(IMEKeyboardNotificationInfo& /*info*/) { }
};

} // namespace kiln
