#pragma once

#include "kiln/base/Ref.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace kiln {

// The director's debug console. Every logged text reaches `log`; it is queued for
// connected clients only while forwarding is switched on, and no client ever connects
// in this program, so forwarding stays off unless switched on by hand.
// `log` may be called from any thread (the queue has its own mutex); the rest is main thread only.
class Console : public Ref {
public:
    Console();
    ~Console() override;

    void log(const char* text);

    void setSendDebugStrings(bool send) { _sendDebugStrings = send; }
    bool isSendingDebugStrings() const { return _sendDebugStrings; }
    // Takes the queued texts, leaving the queue empty.
    std::vector<std::string> takeDebugStrings();

private:
    std::atomic<bool> _sendDebugStrings { false };
    std::mutex _debugStringsMutex;
    std::vector<std::string> _debugStrings;
};

} // namespace kiln
