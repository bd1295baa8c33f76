#pragma once

#include <cstddef>
#include <list>

namespace kiln {

class IMEDelegate;

// The process-wide registry of text receivers: it knows every living delegate, which
// one is attached, and hands it the text, backspaces and control keys that the window
// produces. Main thread only; text that arrives while nothing is attached is dropped.
class IMEDispatcher {
public:
    static IMEDispatcher* sharedDispatcher();

    void addDelegate(IMEDelegate* delegate);
    void removeDelegate(IMEDelegate* delegate);

    bool attachDelegateWithIME(IMEDelegate* delegate);
    bool detachDelegateWithIME(IMEDelegate* delegate);

    void dispatchInsertText(const char* text, size_t length);
    void dispatchDeleteBackward();
    void dispatchControlKey(int keyCode);

    IMEDelegate* getAttachedDelegate() const { return _attached; }
    bool isDelegateRegistered(IMEDelegate* delegate) const;

private:
    IMEDispatcher() = default;

    std::list<IMEDelegate*> _delegates;
    IMEDelegate* _attached = nullptr;
};

} // namespace kiln
