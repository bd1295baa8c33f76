#pragma once

#include "ostrel/util/AttrDictionary.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ostrel {

// A server-to-client command pushed in an answer: id ("cid"), name ("cmd"), time stamp
// ("ts") and an owned copy of its arguments ("args"). Made by a factory, executed at
// once and destroyed; handlers copy what they keep.
class STCCommand {
public:
    STCCommand(std::string name, const AttrDictionary& dictionary);
    virtual ~STCCommand() = default;
    virtual void execute() = 0;

    const std::string& getId() const { return id; }
    const std::string& getName() const { return name; }
    int64_t getTs() const { return ts; }
    const AttrDictionary& getArgs() const { return args; }

private:
    std::string id;
    std::string name;
    int64_t ts = 0;
    AttrDictionary args;
};

class ISTCCommandFactory {
public:
    virtual ~ISTCCommandFactory() = default;
    virtual std::unique_ptr<STCCommand> create(const AttrDictionary& dictionary) = 0;
};

// A pushed command whose execution calls a function with the command. An empty
// function is reported and skipped (the command is still acknowledged).
class CallbackSTCCommand : public STCCommand {
public:
    using Callback = std::function<void(const STCCommand&)>;

    CallbackSTCCommand(std::string name, const AttrDictionary& dictionary, Callback callback);
    void execute() override;

    class Factory : public ISTCCommandFactory {
    public:
        Factory(std::string name, Callback callback);
        std::unique_ptr<STCCommand> create(const AttrDictionary& dictionary) override;

    private:
        std::string name;
        Callback callback;
    };

private:
    Callback callback;
};

} // namespace ostrel
