#include "ostrel/net/Command.h"

#include "ostrel/util/AttrValue.h"
#include "ostrel/util/JsonAttrSerializer.h"

#include <cstdio>

namespace ostrel {

Command::Command(std::string name_, bool urgent_, bool bypassesHold_)
    : urgent(urgent_)
    , bypassHold(bypassesHold_)
    , name(std::move(name_))
{
}

void Command::checkResponse(const AttrDictionary&, std::string&) { }

void Command::onResponse(const AttrDictionary& item, std::string& error)
{
    if (!error.empty())
        return;
    const std::string cmd = item.getValue("cmd").toString();
    if (cmd == name) {
        const std::string text = errorTextOf(item.get("error"));
        if (!text.empty())
            error = text;
    } else {
        char buffer[512];
        std::snprintf(
            buffer, sizeof(buffer), "Response id %s does not match command id %s", cmd.c_str(), name.c_str());
        error = buffer;
    }
    if (error.empty())
        checkResponse(item, error);
}

void Command::writeAttributes(AttrDictionary& target) const
{
    target.setString("cmd", name);
    target.setBool("urgent", urgent);
    target.setLong("time", time);
    target.set("args", new AttrList(args));
    target.set("model", new AttrDictionary(model));
}

std::string errorTextOf(const Attr& error)
{
    switch (error.getType()) {
    case AttrType::Value: {
        const AttrValue& value = error.asValue();
        if (value.getValueType() == AttrValueType::None)
            return {};
        if (value.getValueType() == AttrValueType::Bool && !value.toBool())
            return {};
        std::string text;
        value.toString(text);
        return text;
    }
    case AttrType::Dictionary:
        if (error.asDictionary().empty())
            return {};
        break;
    case AttrType::List:
        if (error.asList().empty())
            return {};
        break;
    default:
        return {};
    }
    std::string json;
    JsonAttrSerializer().serialize(error, json);
    return json;
}

} // namespace ostrel
