#pragma once

#include <memory>

namespace ostrel {

class SignalConnection;

// One connected callback of a signal. Shared by the signal's list, the handles that
// refer to it and the snapshot of a running emission. Once disconnected it never
// becomes connected again.
class ISignalConnectionItem {
public:
    virtual bool isConnected() const = 0;
    virtual ~ISignalConnectionItem() = default;
};

// What a connection handle needs of its signal.
class IBaseSignal {
public:
    virtual bool disconnect(SignalConnection& connection) = 0;
    virtual ~IBaseSignal() = default;
};

// The handle that connecting returns. It does not disconnect when destroyed; keep a
// ScopedSignalConnection for that. The signal pointer may dangle once the signal is
// gone: it is only followed while the item is still connected, and a dying signal
// disconnects every item first. Main thread only, like the signals themselves.
class SignalConnection {
public:
    SignalConnection() = default;
    SignalConnection(IBaseSignal* signal, std::shared_ptr<ISignalConnectionItem> item);
    SignalConnection(const SignalConnection&) = default;
    SignalConnection& operator=(const SignalConnection&) = default;
    // A moved-from handle keeps the signal pointer but loses its item.
    SignalConnection(SignalConnection&& other) noexcept;
    SignalConnection& operator=(SignalConnection&& other) noexcept;
    virtual ~SignalConnection() = default;

    // False and no effect when the handle is empty or its item is no longer connected.
    bool disconnect();
    bool isConnected() const { return item && item->isConnected(); }

    IBaseSignal* getSignal() const { return signal; }
    const std::shared_ptr<ISignalConnectionItem>& getItem() const { return item; }

protected:
    IBaseSignal* signal = nullptr;
    std::shared_ptr<ISignalConnectionItem> item;
};

// A connection handle that disconnects when destroyed and before it takes over another
// connection. Observers keep their connections in members of this type so that
// destroying the observer detaches it.
class ScopedSignalConnection : public SignalConnection {
public:
    ScopedSignalConnection() = default;
    ScopedSignalConnection(SignalConnection&& connection) noexcept;
    ScopedSignalConnection(const SignalConnection& connection);
    ScopedSignalConnection(const ScopedSignalConnection&) = delete;
    ScopedSignalConnection(ScopedSignalConnection&& other) noexcept;
    ~ScopedSignalConnection() override;

    ScopedSignalConnection& operator=(SignalConnection&& connection);
    ScopedSignalConnection& operator=(const SignalConnection& connection);
    ScopedSignalConnection& operator=(const ScopedSignalConnection&) = delete;
    ScopedSignalConnection& operator=(ScopedSignalConnection&& other);
};

} // namespace ostrel
