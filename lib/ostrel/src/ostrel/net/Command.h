#pragma once

#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrList.h"

#include <cstdint>
#include <string>

namespace ostrel {

// One player action as the backend sees it: a snake_case wire name, positional
// arguments, an optional model dictionary, a time stamp and the flags that tell the
// command queue how soon it may leave. The queue owns a command from add() until its
// answer has been handled or it is dropped. onResponse runs on the queue's thread, or
// on the main thread when the queue delivers there.
class Command {
public:
    Command(std::string name, bool urgent, bool bypassesHold);
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;
    virtual ~Command() = default;

    // Called after a matching answer item without an error; may set `error` to reject it.
    virtual void checkResponse(const AttrDictionary& item, std::string& error);
    // The queue's entry point for an answer item (a non-empty error afterwards is an
    // item error for the queue).
    virtual void onResponse(const AttrDictionary& item, std::string& error);

    // Adds "cmd", "urgent", "time", "args" and "model", in this order.
    void writeAttributes(AttrDictionary& target) const;

    bool isUrgent() const { return urgent; }
    bool bypassesHold() const { return bypassHold; }
    int64_t getTime() const { return time; }
    void setTime(int64_t value) { time = value; }
    int32_t getNumber() const { return number; }
    void setNumber(int32_t value) { number = value; }
    const std::string& getName() const { return name; }
    AttrList& getArgs() { return args; }
    const AttrList& getArgs() const { return args; }
    AttrDictionary& getModel() { return model; }
    const AttrDictionary& getModel() const { return model; }

protected:
    AttrList args;
    AttrDictionary model;

private:
    bool urgent;
    int64_t time = 0;
    int32_t number = 0;
    bool bypassHold;
    std::string name;
};

// The text of an answer's "error" member: empty for null, an empty text, false or an
// empty container (no error); a value's text; the JSON form of a non-empty container.
std::string errorTextOf(const Attr& error);

} // namespace ostrel
