#pragma once

#include "kiln/platform/FileUtils.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace kiln {

// The file utilities on Linux. The default resource root is the executable's
// directory; the writable path defaults to $XDG_DATA_HOME (or ~/.local/share) followed
// by the executable's name. Data written on Windows may name files in another letter
// case than they have on disk, so a name that does not resolve exactly is matched
// case-insensitively, component by component, against cached directory listings.
// Thread-safety as for FileUtils; the listing cache has its own mutex.
class FileUtilsLinux : public FileUtils {
public:
    FileUtilsLinux() = default;

    bool init() override;

    std::string getWritablePath() const override;
    bool isAbsolutePath(const std::string& path) const override;
    void purgeCachedEntries() override;

    bool createDirectory(const std::string& dirPath) override;
    bool removeDirectory(const std::string& dirPath) override;
    bool removeFile(const std::string& filepath) override;
    bool renameFile(const std::string& oldfullpath, const std::string& newfullpath) override;
    bool renameFile(const std::string& path, const std::string& oldname, const std::string& name) override;
    long getFileSize(const std::string& filepath) override;

    // The directory of the running executable, ending in "/".
    static std::string getExecutableDirectory();

protected:
    bool isFileExistInternal(const std::string& filePath) const override;
    bool isDirectoryExistInternal(const std::string& dirPath) const override;
    std::string getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
        const std::string& searchPath) const override;
    std::string getPathForFilenameIgnoringCase(const std::string& filename,
        const std::string& resolutionDirectory, const std::string& searchPath) const override;
    std::string getFullPathForDirectoryAndFilename(
        const std::string& directory, const std::string& filename) const override;
    void fileWritten(const std::string& fullPath) override;

private:
    struct Listing {
        std::unordered_set<std::string> names;
        // Lower-case name to the first name on disk (in sorted order) that has it.
        std::unordered_map<std::string, std::string> folded;
    };

    std::shared_ptr<const Listing> listDirectory(const std::string& directory) const;
    std::string findIgnoringCase(const std::string& searchPath, const std::string& relative) const;
    void forgetListings() const;

    mutable std::mutex _listingMutex;
    mutable std::unordered_map<std::string, std::shared_ptr<const Listing>> _listings;
};

} // namespace kiln
