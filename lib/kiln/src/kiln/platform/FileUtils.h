#pragma once

#include "kiln/base/Data.h"
#include "kiln/base/ResizableBuffer.h"
#include "kiln/base/Value.h"

#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace kiln {

// The engine's one gateway to files. Turns short resource names (ui/button.png) into
// full paths by trying every search path and, inside each, every resolution directory;
// caches each answer under the requested name; reads whole files into strings or Data;
// reads and writes property lists; and offers the file-system operations the engine
// needs. A read hook may serve files of its own before the file system is asked.
//
// Threads: used from the main thread and the texture loader thread. One mutex guards
// the path cache, the two search lists and the lookup dictionary. The singleton is
// created and destroyed on the main thread.
//
// Paths are UTF-8 with "/" separators. This base class holds the portable logic; the
// platform class (FileUtilsLinux) gives the file-system operations their effect.
class FileUtils {
public:
    // Files held outside the file system (downloaded archives). An empty Data from
    // readFile means "not held"; a name for which hasFile is true counts as resolved.
    // Not owned by FileUtils: a hook must outlive it.
    class ReadHook {
    public:
        virtual Data readFile(const std::string& filename) = 0;
        virtual bool hasFile(const std::string& filename) = 0;
        virtual ~ReadHook() = default;
    };

    enum class Status {
        OK = 0,
        NotExists = 1,
        OpenFailed = 2,
        ReadFailed = 3,
        TooLarge = 5,
    };

    static FileUtils* getInstance();
    static void destroyInstance();

    virtual ~FileUtils();

    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

    virtual void purgeCachedEntries();
    // The resolved-path cache as (name, full path) pairs, sorted by name.
    std::vector<std::pair<std::string, std::string>> getFullPathCacheEntries() const;

    virtual std::string getStringFromFile(const std::string& filename);
    virtual Data getDataFromFile(const std::string& filename);
    // Reads a whole file into `buffer`; never consults the read hook. Files of 2 GiB or
    // more give TooLarge (a Data holds a signed 32-bit size).
    virtual Status getContents(const std::string& filename, ResizableBuffer* buffer);
    template <typename T>
    requires(!std::is_base_of_v<ResizableBuffer, T>) Status
        getContents(const std::string& filename, T* buffer)
    {
        ResizableBufferAdapter<T> adapter(buffer);
        return getContents(filename, &adapter);
    }
    // The file's bytes (malloc'ed, freed by the caller); `mode` is ignored.
    virtual unsigned char* getFileData(const std::string& filename, const char* mode, ssize_t* size);
    // The bytes of one entry of a zip archive (case-sensitive name), malloc'ed; null on
    // any failure, CRC errors included.
    virtual unsigned char* getFileDataFromZip(
        const std::string& zipFilePath, const std::string& filename, ssize_t* size);

    virtual std::string fullPathForFilename(const std::string& filename);
    virtual void loadFilenameLookupDictionaryFromFile(const std::string& filename);
    virtual void setFilenameLookupDictionary(const ValueMap& filenameLookupDict);
    virtual std::string fullPathFromRelativeFile(
        const std::string& filename, const std::string& relativeFile);

    virtual void setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder);
    virtual void addSearchResolutionsOrder(const std::string& order, bool front = false);
    virtual const std::vector<std::string>& getSearchResolutionsOrder() const;
    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    virtual const std::vector<std::string>& getSearchPaths() const;

    virtual std::string getWritablePath() const = 0;
    virtual std::string getWritableRootPath() const;
    virtual void setWritablePath(const std::string& writablePath);
    virtual void setPopupNotify(bool notify);
    virtual bool isPopupNotify() const;

    virtual ValueMap getValueMapFromFile(const std::string& filename);
    virtual ValueMap getValueMapFromData(const char* filedata, int filesize);
    virtual bool writeToFile(const ValueMap& dict, const std::string& fullPath);
    virtual bool writeStringToFile(const std::string& dataStr, const std::string& fullPath);
    virtual bool writeDataToFile(const Data& data, const std::string& fullPath);
    virtual bool writeValueMapToFile(const ValueMap& dict, const std::string& fullPath);
    virtual bool writeValueVectorToFile(const ValueVector& vecData, const std::string& fullPath);
    virtual std::string getSuitableFOpen(const std::string& filenameUtf8) const;
    virtual ValueVector getValueVectorFromFile(const std::string& filename);

    virtual bool isFileExist(const std::string& filename);
    virtual std::string getFileExtension(const std::string& filePath) const;
    virtual bool isAbsolutePath(const std::string& path) const;
    virtual bool isDirectoryExist(const std::string& dirPath);
    virtual bool createDirectory(const std::string& dirPath);
    virtual bool removeDirectory(const std::string& dirPath);
    virtual bool removeFile(const std::string& filepath);
    virtual bool renameFile(const std::string& oldfullpath, const std::string& newfullpath);
    virtual bool renameFile(const std::string& path, const std::string& oldname, const std::string& name);
    virtual long getFileSize(const std::string& filepath);
    virtual std::string getNewFilename(const std::string& filename) const;
    virtual void setReadHook(ReadHook* hook);

    virtual bool init();

    void purgeCachedEntryForFile(const std::string& filename);
    // Replaces the root unchanged (no "/" is added); the cache and the search paths
    // keep their contents until the next setSearchPaths.
    void setDefaultResourceRootPath(const std::string& path);
    void addSearchPath(const std::string& path, bool front = false);
    const std::string& getDefaultResourceRootPath() const { return _defaultResRootPath; }

protected:
    FileUtils();

    virtual bool isFileExistInternal(const std::string& filePath) const;
    virtual bool isDirectoryExistInternal(const std::string& dirPath) const;
    virtual std::string getPathForFilename(const std::string& filename,
        const std::string& resolutionDirectory, const std::string& searchPath) const;
    // Second lookup pass, tried only when no search path holds the exact name: a name
    // that differs only in letter case. None here.
    virtual std::string getPathForFilenameIgnoringCase(const std::string& filename,
        const std::string& resolutionDirectory, const std::string& searchPath) const;
    // Called after the engine wrote a file, so that caches of folder contents see it.
    virtual void fileWritten(const std::string& fullPath);
    virtual std::string getFullPathForDirectoryAndFilename(
        const std::string& directory, const std::string& filename) const;

    ValueMap _filenameLookupDict;
    std::vector<std::string> _searchResolutionsOrderArray;
    std::vector<std::string> _searchPathArray;
    std::string _defaultResRootPath;
    std::unordered_map<std::string, std::string> _fullPathCache;
    std::string _writablePath;
    ReadHook* _readHook;
    mutable std::mutex _mutex;

    static FileUtils* s_sharedFileUtils;
};

// The hook installed until the framework brings its own: holds nothing.
class EmptyReadHook : public FileUtils::ReadHook {
public:
    Data readFile(const std::string&) override { return Data(); }
    bool hasFile(const std::string&) override { return false; }
    static EmptyReadHook* getInstance();
};

} // namespace kiln
