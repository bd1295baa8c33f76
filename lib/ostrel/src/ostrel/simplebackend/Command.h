#pragma once

#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/Error.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ostrel::simplebackend {

// One framework command of the simple backend's queue: a random id ("cid"), its wire
// name ("cmd"), the framework clock when it was made ("ts") and its owned arguments.
// `replacePrevious` makes adding it drop the queued commands of the same name; an
// `urgent` command lets its packet leave on the next send.
class Command {
public:
    Command(std::string name, std::unique_ptr<AttrDictionary> args, bool replacePrevious, bool urgent);
    virtual ~Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // Reads the command's answer; the error it returns (none here) fails the command.
    virtual Error onResponse(const AttrDictionary& answer);

    const std::string& getId() const { return id; }
    const std::string& getName() const { return name; }
    int64_t getTimestamp() const { return timestamp; }
    const AttrDictionary* getArgs() const { return args.get(); }
    bool replacesPrevious() const { return replacePrevious; }
    bool isUrgent() const { return urgent; }

    // {"cid", "cmd", "ts", "args" (only when there are arguments)}.
    AttrDictionary toDictionary() const;

private:
    std::string id;
    std::string name;
    int64_t timestamp = 0;
    std::unique_ptr<AttrDictionary> args;
    bool replacePrevious = false;
    bool urgent = false;
};

// What the sync provider hands the queue: the state to store remotely and its version
// (a sync is sent only when the version changed since the last one).
struct SyncSnapshot {
    int64_t version = 0;
    AttrDictionary data;
};

// "sync" {"data": snapshot}: urgent.
class SyncCommand : public Command {
public:
    explicit SyncCommand(const SyncSnapshot& snapshot);
};

// "event" {"type", "data"}: waits for an urgent command.
class EventCommand : public Command {
public:
    EventCommand(const std::string& type, const AttrDictionary& data);
};

// "push_enabled" {"token", "enabled"}: urgent.
class PushEnabledCommand : public Command {
public:
    PushEnabledCommand(const std::string& token, bool enabled);
};

} // namespace ostrel::simplebackend
