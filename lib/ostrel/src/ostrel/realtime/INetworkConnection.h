#pragma once

#include "ostrel/service/Service.h"
#include "ostrel/signal/Signal.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ostrel {

class Attr;

// A message-oriented connection to the realtime backend: it opens, closes, sends
// attribute trees and hands every complete received message to one callback. Main
// thread only: every state change, signal and message happens on the thread that
// services the connection.
class INetworkConnection : public BaseService<INetworkConnection>,
                           public std::enable_shared_from_this<INetworkConnection> {
public:
    enum State : int32_t { Disconnecting = 0, Disconnected = 1, Connecting = 2, Connected = 3 };
    using MessageCallback = std::function<void(const Attr&)>;

    ~INetworkConnection() override = default;

    virtual void connect() = 0;
    virtual void close() = 0;
    virtual void send(const Attr& message) = 0;
    virtual std::string url() const = 0;

    State getState() const { return state; }
    void setMessageCallback(MessageCallback callback) { messageCallback = std::move(callback); }

    // (old state, new state) on every change to a different state.
    Signal<State, State> stateChanged;
    // A connection attempt failed, or pings went unanswered.
    Signal<> connectionFailed;

protected:
    // Emits stateChanged when the state actually changes.
    void setState(State next)
    {
        if (next == state)
            return;
        const State old = state;
        state = next;
        stateChanged.emit(old, next);
    }

    State state = Disconnected;
    MessageCallback messageCallback;
};

// A connection over a websocket: the subprotocols offered in the handshake and the
// origin it announces.
class IWebsocketConnection : public INetworkConnection {
public:
    std::vector<std::string> protocols;
    std::string origin;
};

} // namespace ostrel
