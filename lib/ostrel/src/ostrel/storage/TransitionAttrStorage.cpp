#include "ostrel/storage/TransitionAttrStorage.h"

#include "ostrel/storage/FolderAttrStorage.h"
#include "ostrel/util/AppDirectories.h"

namespace ostrel {

TransitionAttrStorage::TransitionAttrStorage(
    std::shared_ptr<IAttrStorage> first, std::shared_ptr<IAttrStorage> second)
    : _first(std::move(first))
    , _second(std::move(second))
{
}

std::shared_ptr<TransitionAttrStorage> TransitionAttrStorage::createMain(const AppDirectories& directories)
{
    return std::make_shared<TransitionAttrStorage>(std::make_shared<FolderAttrStorage>(directories.localData),
        std::make_shared<FolderAttrStorage>(directories.roamingData));
}

bool TransitionAttrStorage::has(const std::string& key)
{
    std::lock_guard lock(_mutex);
    return _first->has(key) || _second->has(key);
}

std::string TransitionAttrStorage::getError()
{
    std::lock_guard lock(_mutex);
    return _error;
}

bool TransitionAttrStorage::loadFrom(IAttrStorage& storage, const std::string& key, Attr& target)
{
    if (storage.load(key, target))
        return true;
    _error += "[TransitionAttrStorage::load] error load: " + storage.getError() + "\n";
    return false;
}

bool TransitionAttrStorage::load(const std::string& key, Attr& target)
{
    std::lock_guard lock(_mutex);
    _error.clear();
    const bool inFirst = _first->has(key);
    const bool inSecond = _second->has(key);
    if (inFirst && inSecond)
        return loadFrom(*_first, key, target) || loadFrom(*_second, key, target);
    if (!inFirst && !inSecond) {
        _error += "[TransitionAttrStorage::load] Item " + key + "does not exist.\n";
        return false;
    }
    IAttrStorage& holder = inFirst ? *_first : *_second;
    IAttrStorage& other = inFirst ? *_second : *_first;
    if (!loadFrom(holder, key, target) && !loadFrom(other, key, target))
        return false;
    if (!other.save(key, target))
        _error += "[TransitionAttrStorage::load] error save: " + other.getError() + "\n";
    return true;
}

bool TransitionAttrStorage::save(const std::string& key, const Attr& value)
{
    std::lock_guard lock(_mutex);
    _error.clear();
    bool saved = false;
    for (IAttrStorage* storage : { _first.get(), _second.get() }) {
        if (storage->save(key, value))
            saved = true;
        else
            _error += "[TransitionAttrStorage::save] error: " + storage->getError() + "\n";
    }
    return saved;
}

bool TransitionAttrStorage::remove(const std::string& key)
{
    std::lock_guard lock(_mutex);
    _error.clear();
    bool failed = false;
    for (IAttrStorage* storage : { _first.get(), _second.get() }) {
        if (!storage->has(key))
            continue;
        if (!storage->remove(key)) {
            _error += "[TransitionAttrStorage::remove] error: " + storage->getError() + "\n";
            failed = true;
        }
    }
    return !failed;
}

} // namespace ostrel
