#pragma once

#include "ostrel/storage/IAttrStorage.h"

#include <string>

namespace ostrel {

// Keeps one file per key in a folder: "<folder>/folderAttrStorage-<key>.json", holding
// what JsonAttrSerializer writes for the tree (compact JSON for a container, the plain
// text of a value, nothing for the empty attribute). A save writes a temporary file
// beside the old one and renames it over it, so a failed save leaves the old content.
// Keys holding "/", "\", ".." or a NUL are refused, so no key reaches outside the
// folder. No lock: one thread at a time.
class FolderAttrStorage : public IAttrStorage {
public:
    // Drops one trailing "/" and creates the folder (with its parents) when missing.
    explicit FolderAttrStorage(std::string folder);

    bool load(const std::string& key, Attr& target) override;
    bool save(const std::string& key, const Attr& value) override;
    bool remove(const std::string& key) override;
    bool has(const std::string& key) override;
    // Only failures write it; a later success leaves the previous text.
    std::string getError() override { return _error; }

    const std::string& getFolder() const { return _folder; }
    std::string pathOf(const std::string& key) const;

private:
    bool checkKey(const std::string& key);

    std::string _folder;
    std::string _error;
};

} // namespace ostrel
