#pragma once

#include "ostrel/service/Service.h"

#include <memory>
#include <string>

namespace ostrel {

class Attr;

// A persistent key-value store of attribute trees. Every operation answers whether it
// succeeded and keeps the reason of the last failure for getError; nothing throws.
// Held by std::shared_ptr and handed out as a framework service.
class IAttrStorage : public BaseService<IAttrStorage>, public std::enable_shared_from_this<IAttrStorage> {
public:
    virtual ~IAttrStorage() = default;

    // Reads the tree stored under `key` into `target`, which keeps its kind (a
    // dictionary or list merges what it reads). A failure leaves `target` untouched.
    virtual bool load(const std::string& key, Attr& target) = 0;
    // Stores `value` under `key`, replacing what was there.
    virtual bool save(const std::string& key, const Attr& value) = 0;
    virtual bool remove(const std::string& key) = 0;
    virtual bool has(const std::string& key) = 0;
    virtual std::string getError() = 0;
};

} // namespace ostrel
