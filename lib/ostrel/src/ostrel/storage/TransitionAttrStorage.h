#pragma once

#include "ostrel/storage/IAttrStorage.h"

#include <memory>
#include <mutex>
#include <string>

namespace ostrel {

struct AppDirectories;

// Keeps two storages in step: reads an item from either, copies an item found in only
// one of them into the other, writes to both and removes from both. A save succeeds
// when one side took it. The framework's main storage is one of these over the local
// and the roaming application-data folders. Every operation holds the storage's mutex,
// so any thread may call it; getError holds one line per failure of the last load,
// save or remove.
class TransitionAttrStorage : public IAttrStorage {
public:
    TransitionAttrStorage(std::shared_ptr<IAttrStorage> first, std::shared_ptr<IAttrStorage> second);

    bool load(const std::string& key, Attr& target) override;
    bool save(const std::string& key, const Attr& value) override;
    bool remove(const std::string& key) override;
    bool has(const std::string& key) override;
    std::string getError() override;

    // The framework's main storage: folder storages on the local (first) and the
    // roaming (second) application-data folders, both created when missing.
    static std::shared_ptr<TransitionAttrStorage> createMain(const AppDirectories& directories);

private:
    bool loadFrom(IAttrStorage& storage, const std::string& key, Attr& target);

    std::mutex _mutex;
    std::shared_ptr<IAttrStorage> _first;
    std::shared_ptr<IAttrStorage> _second;
    std::string _error;
};

} // namespace ostrel
