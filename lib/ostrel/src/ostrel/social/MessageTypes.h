#pragma once

#include <string>

namespace ostrel {

// Where a chat message comes from and what it carries, named by the type names the
// social framework writes on the wire.
struct MessageOriginUser {
    static std::string getTypeName() { return "user"; }
};
struct MessageOriginSystem {
    static std::string getTypeName() { return "system"; }
};
struct MessageOriginAlliance {
    static std::string getTypeName() { return "alliance"; }
};
struct MessagePayloadPlainText {
    static std::string getTypeName() { return "plain_text"; }
};

// Makes payloads of one type; holds no data.
class MessagePayloadFactory {
public:
    virtual ~MessagePayloadFactory() = default;
    virtual std::string getTypeName() const = 0;
};

class MessagePayloadPlainTextFactory : public MessagePayloadFactory {
public:
    std::string getTypeName() const override { return MessagePayloadPlainText::getTypeName(); }
};

} // namespace ostrel
