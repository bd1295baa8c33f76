#pragma once

#include "ostrel/dispatch/PetitionRegistry.h"
#include "ostrel/service/Service.h"
#include "ostrel/signal/SignalConnection.h"
#include "ostrel/simplebackend/Command.h"
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/Encoding.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ostrel {
class CommandReceiver;
} // namespace ostrel

namespace ostrel::simplebackend {

class ICommandQueue;

// One inbox message pushed by the simple backend.
struct InboxMessage {
    struct Origin {
        std::string id;
        std::string type;
        std::string name;
        std::string icon;
    };
    Identifier128 id;
    std::string type;
    Origin origin;
    int64_t creationTs = 0;
    bool read = false;
    AttrDictionary params;
};

// The player's inbox on the simple backend: messages arrive as "messages.new" server
// commands; each new message is kept once (by id) and their reception is confirmed with
// one "messages.received" command per delivery. Main thread only (server commands run
// on the main thread in this channel).
class MessageCenter : public Service, public std::enable_shared_from_this<MessageCenter> {
public:
    struct Commands {
        // "messages.received" {"ids": [...]}: not urgent.
        class ConfirmReceivedMessages : public Command {
        public:
            explicit ConfirmReceivedMessages(const std::vector<std::string>& ids);
        };
    };

    MessageCenter() = default;
    ~MessageCenter() override;

    void setup(std::shared_ptr<ICommandQueue> queue, std::shared_ptr<CommandReceiver> receiver);
    // Called when the messages change.
    void setListener(std::function<void()> value) { listener = std::move(value); }

    // The "messages.new" handler: {"msgs": [message, ...]}.
    void onMessagesNew(const AttrDictionary& arguments);
    void reset();

    const std::vector<InboxMessage>& getMessages() const { return messages; }

protected:
    void onShutdown() override;

private:
    std::function<void()> listener;
    std::vector<InboxMessage> messages;
    std::shared_ptr<ICommandQueue> queue;
    std::shared_ptr<CommandReceiver> receiver;
    PetitionRegistry registry;
    struct IdOrder {
        bool operator()(const Identifier128& a, const Identifier128& b) const
        {
            return a.high != b.high ? a.high < b.high : a.low < b.low;
        }
    };
    std::set<Identifier128, IdOrder> messageIds;
    ScopedSignalConnection resetConnection;
};

} // namespace ostrel::simplebackend
