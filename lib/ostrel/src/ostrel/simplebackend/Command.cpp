#include "ostrel/simplebackend/Command.h"

#include "ostrel/service/CurrentTime.h"
#include "ostrel/util/Random.h"

namespace ostrel::simplebackend {

Command::Command(
    std::string name_, std::unique_ptr<AttrDictionary> args_, bool replacePrevious_, bool urgent_)
    : id(generateUuid())
    , name(std::move(name_))
    , timestamp(getCurrentTime())
    , args(std::move(args_))
    , replacePrevious(replacePrevious_)
    , urgent(urgent_)
{
}

Error Command::onResponse(const AttrDictionary&)
{
    return Error();
}

AttrDictionary Command::toDictionary() const
{
    AttrDictionary entry;
    entry.setString("cid", id);
    entry.setString("cmd", name);
    entry.setLong("ts", timestamp);
    if (args)
        entry.set("args", new AttrDictionary(*args));
    return entry;
}

namespace {

std::unique_ptr<AttrDictionary> syncArgs(const SyncSnapshot& snapshot)
{
    auto args = std::make_unique<AttrDictionary>();
    args->set("data", new AttrDictionary(snapshot.data));
    return args;
}

std::unique_ptr<AttrDictionary> eventArgs(const std::string& type, const AttrDictionary& data)
{
    auto args = std::make_unique<AttrDictionary>();
    args->setString("type", type);
    args->set("data", new AttrDictionary(data));
    return args;
}

std::unique_ptr<AttrDictionary> pushArgs(const std::string& token, bool enabled)
{
    auto args = std::make_unique<AttrDictionary>();
    args->setString("token", token);
    args->setBool("enabled", enabled);
    return args;
}

} // namespace

SyncCommand::SyncCommand(const SyncSnapshot& snapshot)
    : Command("sync", syncArgs(snapshot), false, true)
{
}

EventCommand::EventCommand(const std::string& type, const AttrDictionary& data)
    : Command("event", eventArgs(type, data), false, false)
{
}

PushEnabledCommand::PushEnabledCommand(const std::string& token, bool enabled)
    : Command("push_enabled", pushArgs(token, enabled), false, true)
{
}

} // namespace ostrel::simplebackend
