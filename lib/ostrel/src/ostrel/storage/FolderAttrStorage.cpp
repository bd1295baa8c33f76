#include "ostrel/storage/FolderAttrStorage.h"

#include "ostrel/util/Attr.h"
#include "ostrel/util/Data.h"
#include "ostrel/util/JsonAttrParser.h"
#include "ostrel/util/JsonAttrSerializer.h"
#include "ostrel/util/PathUtils.h"

#include <cstdio>
#include <sys/stat.h>

namespace ostrel {

FolderAttrStorage::FolderAttrStorage(std::string folder)
    : _folder(std::move(folder))
{
    removeTrailingSlash(_folder);
    ensureDirectory(_folder);
}

std::string FolderAttrStorage::pathOf(const std::string& key) const
{
    return _folder + "/folderAttrStorage-" + key + ".json";
}

bool FolderAttrStorage::checkKey(const std::string& key)
{
    if (key.find_first_of(std::string("/\\\0", 3)) == std::string::npos
        && key.find("..") == std::string::npos)
        return true;
    _error = "invalid key: " + key;
    return false;
}

bool FolderAttrStorage::load(const std::string& key, Attr& target)
{
    if (!checkKey(key))
        return false;
    const std::string path = pathOf(key);
    Data data;
    if (!data.readFromFile(path)) {
        _error = "cannot read file: " + path;
        return false;
    }
    JsonAttrParser parser;
    if (!parser.parse(data, target)) {
        _error = "parser error : " + parser.error;
        return false;
    }
    return true;
}

bool FolderAttrStorage::save(const std::string& key, const Attr& value)
{
    if (!checkKey(key))
        return false;
    Data data;
    JsonAttrSerializer serializer;
    if (!serializer.serialize(value, data)) {
        _error = "serializer error : " + serializer.error;
        return false;
    }
    const std::string path = pathOf(key);
    if (!writeFileAtomically(data.getBytes(), data.getSize(), path)) {
        _error = "cannot write file: " + path;
        return false;
    }
    return true;
}

bool FolderAttrStorage::remove(const std::string& key)
{
    if (!checkKey(key))
        return false;
    const std::string path = pathOf(key);
    if (std::remove(toNativePath(path).c_str()) != 0) {
        _error = "cannot remove file: " + path;
        return false;
    }
    return true;
}

bool FolderAttrStorage::has(const std::string& key)
{
    if (key.find_first_of(std::string("/\\\0", 3)) != std::string::npos
        || key.find("..") != std::string::npos)
        return false;
    struct stat info { };
    return ::stat(toNativePath(pathOf(key)).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace ostrel
