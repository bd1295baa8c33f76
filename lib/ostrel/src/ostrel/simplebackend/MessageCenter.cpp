#include "ostrel/simplebackend/MessageCenter.h"

#include "ostrel/net/CommandReceiver.h"
#include "ostrel/signal/GlobalSignals.h"
#include "ostrel/simplebackend/CommandQueue.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"

namespace ostrel::simplebackend {

namespace {

std::unique_ptr<AttrDictionary> idsArgs(const std::vector<std::string>& ids)
{
    auto args = std::make_unique<AttrDictionary>();
    auto* list = new AttrList();
    for (const auto& id : ids)
        list->push(id);
    args->set("ids", list);
    return args;
}

std::string text(const AttrDictionary& dictionary, const char* key)
{
    return dictionary.getValue(key).toString();
}

} // namespace

MessageCenter::Commands::ConfirmReceivedMessages::ConfirmReceivedMessages(const std::vector<std::string>& ids)
    : Command("messages.received", idsArgs(ids), false, false)
{
}

MessageCenter::~MessageCenter()
{
    shutdown();
}

void MessageCenter::setup(std::shared_ptr<ICommandQueue> queue_, std::shared_ptr<CommandReceiver> receiver_)
{
    reset();
    queue = std::move(queue_);
    receiver = std::move(receiver_);
    resetConnection = gameResetSignal.connect([this] { reset(); }, 0);
    if (receiver) {
        std::weak_ptr<MessageCenter> weak = weak_from_this();
        receiver->registerCallback("messages.new", [weak](const STCCommand& command) {
            if (auto center = weak.lock())
                center->onMessagesNew(command.getArgs());
        });
    }
}

void MessageCenter::onMessagesNew(const AttrDictionary& arguments)
{
    if (isShutdown())
        return;
    const Attr& list = arguments.get("msgs");
    if (list.getType() != AttrType::List)
        return;
    std::vector<std::string> added;
    for (const Attr* item : list.asList()) {
        if (!item || item->getType() != AttrType::Dictionary)
            continue;
        const AttrDictionary& element = item->asDictionary();
        const std::string idText = text(element, "id");
        const Identifier128 id = parseUuid(idText);
        // An unreadable id cannot be confirmed or told apart: the element is skipped.
        if (id.isNil() || messageIds.count(id) != 0)
            continue;
        InboxMessage message;
        message.id = id;
        message.type = text(element, "type");
        const AttrDictionary& origin = element.getDictionary("origin");
        message.origin
            = { text(origin, "id"), text(origin, "type"), text(origin, "name"), text(origin, "icon") };
        message.creationTs = element.getValue("creation_ts").toLong();
        message.read = element.getValue("read").toBool();
        message.params = element.getDictionary("params");
        messageIds.insert(id);
        messages.push_back(std::move(message));
        added.push_back(idText);
    }
    if (added.empty())
        return;
    if (queue)
        queue->add(std::make_unique<Commands::ConfirmReceivedMessages>(added), {});
    if (listener)
        listener();
}

void MessageCenter::reset()
{
    registry.cancelAll(false);
    registry.purgeFinished();
    messages.clear();
    messageIds.clear();
}

void MessageCenter::onShutdown()
{
    resetConnection.disconnect();
    reset();
    queue.reset();
    receiver.reset();
}

} // namespace ostrel::simplebackend
