#include "ostrel/signal/SignalConnection.h"

#include <utility>

namespace ostrel {

SignalConnection::SignalConnection(IBaseSignal* signal_, std::shared_ptr<ISignalConnectionItem> item_)
    : signal(signal_)
    , item(std::move(item_))
{
}

SignalConnection::SignalConnection(SignalConnection&& other) noexcept
    : signal(other.signal)
    , item(std::move(other.item))
{
}

SignalConnection& SignalConnection::operator=(SignalConnection&& other) noexcept
{
    if (this != &other) {
        signal = other.signal;
        item = std::move(other.item);
    }
    return *this;
}

bool SignalConnection::disconnect()
{
    if (!signal || !item || !item->isConnected())
        return false;
    return signal->disconnect(*this);
}

ScopedSignalConnection::ScopedSignalConnection(SignalConnection&& connection) noexcept
    : SignalConnection(std::move(connection))
{
}

ScopedSignalConnection::ScopedSignalConnection(const SignalConnection& connection)
    : SignalConnection(connection)
{
}

ScopedSignalConnection::ScopedSignalConnection(ScopedSignalConnection&& other) noexcept
    : SignalConnection(std::move(other))
{
}

ScopedSignalConnection::~ScopedSignalConnection()
{
    disconnect();
}

ScopedSignalConnection& ScopedSignalConnection::operator=(SignalConnection&& connection)
{
    if (this == &connection)
        return *this;
    // Re-assigning the connection already held must leave it connected.
    if (item != connection.getItem())
        disconnect();
    SignalConnection::operator=(std::move(connection));
    return *this;
}

ScopedSignalConnection& ScopedSignalConnection::operator=(const SignalConnection& connection)
{
    if (this == &connection)
        return *this;
    if (item != connection.getItem())
        disconnect();
    SignalConnection::operator=(connection);
    return *this;
}

ScopedSignalConnection& ScopedSignalConnection::operator=(ScopedSignalConnection&& other)
{
    return *this = static_cast<SignalConnection&&>(other);
}

} // namespace ostrel
