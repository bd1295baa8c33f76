#include "kiln/platform/FileUtils.h"

#include "kiln/base/DictMaker.h"
#include "kiln/platform/FileUtilsLinux.h"

#include <minizip/unzip.h>
#include <sys/stat.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace kiln {

FileUtils* FileUtils::s_sharedFileUtils = nullptr;

namespace {

bool s_popupNotify = true;

// Largest file a Data can hold: its size is a signed 32-bit count.
constexpr long long kMaxReadableSize = std::numeric_limits<int32_t>::max();

void ensureTrailingSlash(std::string& path)
{
    if (!path.empty() && path.back() != '/')
        path += '/';
}

tinyxml2::XMLElement* generateElementForObject(const Value& value, tinyxml2::XMLDocument* doc);

tinyxml2::XMLElement* generateElementForDict(const ValueMap& dict, tinyxml2::XMLDocument* doc)
{
    tinyxml2::XMLElement* root = doc->NewElement("dict");
    for (const auto& [key, value] : dict) {
        tinyxml2::XMLElement* keyElement = doc->NewElement("key");
        root->LinkEndChild(keyElement);
        keyElement->LinkEndChild(doc->NewText(key.c_str()));
        if (tinyxml2::XMLElement* element = generateElementForObject(value, doc))
            root->LinkEndChild(element);
    }
    return root;
}

tinyxml2::XMLElement* generateElementForArray(const ValueVector& array, tinyxml2::XMLDocument* doc)
{
    tinyxml2::XMLElement* root = doc->NewElement("array");
    for (const auto& value : array) {
        if (tinyxml2::XMLElement* element = generateElementForObject(value, doc))
            root->LinkEndChild(element);
    }
    return root;
}

tinyxml2::XMLElement* generateElementForObject(const Value& value, tinyxml2::XMLDocument* doc)
{
    switch (value.getType()) {
    case Value::Type::STRING: {
        tinyxml2::XMLElement* element = doc->NewElement("string");
        element->LinkEndChild(doc->NewText(value.asString().c_str()));
        return element;
    }
    case Value::Type::INTEGER: {
        tinyxml2::XMLElement* element = doc->NewElement("integer");
        element->LinkEndChild(doc->NewText(value.asString().c_str()));
        return element;
    }
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE: {
        tinyxml2::XMLElement* element = doc->NewElement("real");
        element->LinkEndChild(doc->NewText(value.asString().c_str()));
        return element;
    }
    case Value::Type::BOOLEAN:
        return doc->NewElement(value.asBool() ? "true" : "false");
    case Value::Type::VECTOR:
        return generateElementForArray(value.asValueVector(), doc);
    case Value::Type::MAP:
        return generateElementForDict(value.asValueMap(), doc);
    default:
        // NONE, BYTE, UNSIGNED and INT_KEY_MAP have no property-list form.
        return nullptr;
    }
}

// Writes `size` bytes; false when the file cannot be opened or written completely,
// closing included (a full disk shows up only there).
bool writeBytes(const std::string& path, const void* bytes, size_t size)
{
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp)
        return false;
    const size_t written = size > 0 ? std::fwrite(bytes, 1, size, fp) : 0;
    const bool closed = std::fclose(fp) == 0;
    return written == size && closed;
}

bool writePlist(const std::string& path,
    tinyxml2::XMLElement* (*generate)(const void*, tinyxml2::XMLDocument*), const void* content)
{
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    doc.LinkEndChild(doc.NewDeclaration(R"(xml version="1.0" encoding="UTF-8")"));
    // Written as an element, so it is saved as a self-closing tag; readers of these
    // files skip it either way.
    doc.LinkEndChild(doc.NewElement(R"(!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" )"
                                    R"("http://www.apple.com/DTDs/PropertyList-1.0.dtd")"));
    tinyxml2::XMLElement* plist = doc.NewElement("plist");
    plist->SetAttribute("version", "1.0");
    doc.LinkEndChild(plist);
    plist->LinkEndChild(generate(content, &doc));

    tinyxml2::XMLPrinter printer(nullptr, false);
    doc.Print(&printer);
    // CStrSize counts the terminating zero, which does not belong in the file.
    const int size = printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0;
    return writeBytes(path, printer.CStr(), static_cast<size_t>(size));
}

} // namespace

EmptyReadHook* EmptyReadHook::getInstance()
{
    static EmptyReadHook* instance = new EmptyReadHook();
    return instance;
}

FileUtils* FileUtils::getInstance()
{
    if (s_sharedFileUtils)
        return s_sharedFileUtils;
    s_sharedFileUtils = new FileUtilsLinux();
    if (!s_sharedFileUtils->init()) {
        delete s_sharedFileUtils;
        s_sharedFileUtils = nullptr;
    }
    return s_sharedFileUtils;
}

void FileUtils::destroyInstance()
{
    delete s_sharedFileUtils;
    s_sharedFileUtils = nullptr;
}

FileUtils::FileUtils()
    : _readHook(EmptyReadHook::getInstance())
{
}

FileUtils::~FileUtils() = default;

bool FileUtils::init()
{
    _searchPathArray.push_back(_defaultResRootPath);
    _searchResolutionsOrderArray.push_back("");
    return true;
}

void FileUtils::purgeCachedEntries()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _fullPathCache.clear();
}

std::vector<std::pair<std::string, std::string>> FileUtils::getFullPathCacheEntries() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<std::pair<std::string, std::string>> entries(_fullPathCache.begin(), _fullPathCache.end());
    std::sort(entries.begin(), entries.end());
    return entries;
}

void FileUtils::purgeCachedEntryForFile(const std::string& filename)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _fullPathCache.erase(filename);
}

std::string FileUtils::getStringFromFile(const std::string& filename)
{
    Data hooked = _readHook->readFile(filename);
    if (!hooked.isNull())
        return std::string(
            reinterpret_cast<const char*>(hooked.getBytes()), static_cast<size_t>(hooked.getSize()));
    std::string s;
    getContents(filename, &s);
    return s;
}

Data FileUtils::getDataFromFile(const std::string& filename)
{
    Data hooked = _readHook->readFile(filename);
    if (!hooked.isNull())
        return hooked;
    Data d;
    getContents(filename, &d);
    return d;
}

FileUtils::Status FileUtils::getContents(const std::string& filename, ResizableBuffer* buffer)
{
    if (filename.empty())
        return Status::NotExists;
    const std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty())
        return Status::NotExists;

    FILE* fp = std::fopen(getSuitableFOpen(fullPath).c_str(), "rb");
    if (!fp)
        return Status::OpenFailed;

    struct stat info;
    if (fstat(fileno(fp), &info) != 0) {
        std::fclose(fp);
        return Status::ReadFailed;
    }
    if (S_ISDIR(info.st_mode)) {
        std::fclose(fp);
        return Status::OpenFailed;
    }
    if (static_cast<long long>(info.st_size) > kMaxReadableSize) {
        std::fclose(fp);
        return Status::TooLarge;
    }

    const size_t size = static_cast<size_t>(info.st_size);
    buffer->resize(size);
    size_t readSize = 0;
    if (size > 0) {
        if (!buffer->buffer()) {
            // The destination could not grow.
            std::fclose(fp);
            return Status::ReadFailed;
        }
        readSize = std::fread(buffer->buffer(), 1, size, fp);
    }
    std::fclose(fp);
    if (readSize < size) {
        buffer->resize(readSize);
        return Status::ReadFailed;
    }
    return Status::OK;
}

unsigned char* FileUtils::getFileData(const std::string& filename, const char*, ssize_t* size)
{
    Data d = getDataFromFile(filename);
    ssize_t taken = 0;
    unsigned char* bytes = d.takeBuffer(&taken);
    if (size)
        *size = taken;
    return bytes;
}

unsigned char* FileUtils::getFileDataFromZip(
    const std::string& zipFilePath, const std::string& filename, ssize_t* size)
{
    if (size)
        *size = 0;
    if (zipFilePath.empty())
        return nullptr;

    unzFile file = unzOpen(getSuitableFOpen(zipFilePath).c_str());
    if (!file)
        return nullptr;

    unsigned char* buffer = nullptr;
    ssize_t readSize = 0;
    do {
        if (unzLocateFile(file, filename.c_str(), 1) != UNZ_OK)
            break;
        unz_file_info info;
        if (unzGetCurrentFileInfo(file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        if (info.uncompressed_size > static_cast<uLong>(kMaxReadableSize))
            break;
        if (unzOpenCurrentFile(file) != UNZ_OK)
            break;
        const size_t entrySize = static_cast<size_t>(info.uncompressed_size);
        // One spare byte so that an empty entry still gets a block.
        buffer = static_cast<unsigned char*>(std::malloc(entrySize + 1));
        if (!buffer) {
            unzCloseCurrentFile(file);
            break;
        }
        const int n = unzReadCurrentFile(file, buffer, static_cast<unsigned>(entrySize));
        // Closing the entry is where a CRC mismatch shows up.
        const int closed = unzCloseCurrentFile(file);
        if (n < 0 || static_cast<size_t>(n) != entrySize || closed != UNZ_OK) {
            std::free(buffer);
            buffer = nullptr;
            break;
        }
        readSize = n;
    } while (false);

    unzClose(file);
    if (buffer && size)
        *size = readSize;
    return buffer;
}

std::string FileUtils::fullPathForFilename(const std::string& filename)
{
    if (filename.empty())
        return std::string();
    if (isAbsolutePath(filename))
        return filename;
    // The hook does its own locking and is asked before ours is taken.
    if (_readHook->hasFile(filename))
        return filename;

    std::lock_guard<std::mutex> lock(_mutex);
    if (auto it = _fullPathCache.find(filename); it != _fullPathCache.end())
        return it->second;

    const std::string newFilename = getNewFilename(filename);
    // The exact name in any search path wins over a differently-cased one in an earlier path.
    for (const bool ignoringCase : { false, true }) {
        for (const auto& searchPath : _searchPathArray) {
            for (const auto& resolution : _searchResolutionsOrderArray) {
                std::string fullPath = ignoringCase
                    ? getPathForFilenameIgnoringCase(newFilename, resolution, searchPath)
                    : getPathForFilename(newFilename, resolution, searchPath);
                if (!fullPath.empty()) {
                    _fullPathCache.emplace(filename, fullPath);
                    return fullPath;
                }
            }
        }
    }
    return std::string();
}

void FileUtils::loadFilenameLookupDictionaryFromFile(const std::string& filename)
{
    const std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty())
        return;
    ValueMap dict = getValueMapFromFile(fullPath);
    if (dict.empty())
        return;
    int version = 0;
    if (auto metadata = dict.find("metadata");
        metadata != dict.end() && metadata->second.getType() == Value::Type::MAP) {
        const ValueMap& meta = metadata->second.asValueMap();
        if (auto v = meta.find("version"); v != meta.end())
            version = v->second.asInt();
    }
    if (version != 1)
        return;
    auto filenames = dict.find("filenames");
    if (filenames == dict.end() || filenames->second.getType() != Value::Type::MAP)
        return;
    setFilenameLookupDictionary(filenames->second.asValueMap());
}

void FileUtils::setFilenameLookupDictionary(const ValueMap& filenameLookupDict)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _fullPathCache.clear();
    _filenameLookupDict = filenameLookupDict;
}

std::string FileUtils::fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile)
{
    const size_t slash = relativeFile.rfind('/');
    std::string result = slash == std::string::npos ? std::string() : relativeFile.substr(0, slash + 1);
    std::lock_guard<std::mutex> lock(_mutex);
    return result + getNewFilename(filename);
}

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _fullPathCache.clear();
    _searchResolutionsOrderArray.clear();
    bool hasEmpty = false;
    for (std::string order : searchResolutionsOrder) {
        if (order.empty())
            hasEmpty = true;
        ensureTrailingSlash(order);
        _searchResolutionsOrderArray.push_back(std::move(order));
    }
    if (!hasEmpty)
        _searchResolutionsOrderArray.push_back("");
}

void FileUtils::addSearchResolutionsOrder(const std::string& order, bool front)
{
    std::string entry = order;
    ensureTrailingSlash(entry);
    // Locked although start-up is the usual caller: a resolution from the texture
    // loader thread may be walking the list at the same time.
    std::lock_guard<std::mutex> lock(_mutex);
    if (front)
        _searchResolutionsOrderArray.insert(_searchResolutionsOrderArray.begin(), std::move(entry));
    else
        _searchResolutionsOrderArray.push_back(std::move(entry));
}

const std::vector<std::string>& FileUtils::getSearchResolutionsOrder() const
{
    return _searchResolutionsOrderArray;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& searchPaths)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _fullPathCache.clear();
    _searchPathArray.clear();
    bool hasRoot = false;
    for (const auto& path : searchPaths) {
        std::string entry = isAbsolutePath(path) ? path : _defaultResRootPath + path;
        ensureTrailingSlash(entry);
        if (entry == _defaultResRootPath)
            hasRoot = true;
        _searchPathArray.push_back(std::move(entry));
    }
    if (!hasRoot)
        _searchPathArray.push_back(_defaultResRootPath);
}

void FileUtils::addSearchPath(const std::string& path, bool front)
{
    std::string entry = isAbsolutePath(path) ? path : _defaultResRootPath + path;
    ensureTrailingSlash(entry);
    // Locked for the same reason as addSearchResolutionsOrder; the cache is left alone.
    std::lock_guard<std::mutex> lock(_mutex);
    if (front)
        _searchPathArray.insert(_searchPathArray.begin(), std::move(entry));
    else
        _searchPathArray.push_back(std::move(entry));
}

const std::vector<std::string>& FileUtils::getSearchPaths() const
{
    return _searchPathArray;
}

void FileUtils::setDefaultResourceRootPath(const std::string& path)
{
    _defaultResRootPath = path;
}

std::string FileUtils::getWritableRootPath() const
{
    return getWritablePath();
}

void FileUtils::setWritablePath(const std::string& writablePath)
{
    _writablePath = writablePath;
}

void FileUtils::setPopupNotify(bool notify)
{
    s_popupNotify = notify;
}

bool FileUtils::isPopupNotify() const
{
    return s_popupNotify;
}

// Read through this object rather than the singleton, so that its own search paths
// and read hook apply.
ValueMap FileUtils::getValueMapFromFile(const std::string& filename)
{
    const Data data = getDataFromFile(filename);
    if (data.isNull())
        return ValueMap();
    DictMaker maker;
    return maker.dictionaryWithDataOfSize(
        reinterpret_cast<const char*>(data.getBytes()), static_cast<int>(data.getSize()));
}

ValueMap FileUtils::getValueMapFromData(const char* filedata, int filesize)
{
    DictMaker maker;
    return maker.dictionaryWithDataOfSize(filedata, filesize);
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename)
{
    const Data data = getDataFromFile(filename);
    if (data.isNull())
        return ValueVector();
    DictMaker maker;
    return maker.arrayWithDataOfSize(
        reinterpret_cast<const char*>(data.getBytes()), static_cast<int>(data.getSize()));
}

bool FileUtils::writeToFile(const ValueMap& dict, const std::string& fullPath)
{
    return writeValueMapToFile(dict, fullPath);
}

bool FileUtils::writeStringToFile(const std::string& dataStr, const std::string& fullPath)
{
    const bool written = writeBytes(getSuitableFOpen(fullPath), dataStr.data(), dataStr.size());
    fileWritten(fullPath);
    return written;
}

bool FileUtils::writeDataToFile(const Data& data, const std::string& fullPath)
{
    const bool written = writeBytes(
        getSuitableFOpen(fullPath), data.getBytes(), data.isNull() ? 0 : static_cast<size_t>(data.getSize()));
    fileWritten(fullPath);
    return written;
}

bool FileUtils::writeValueMapToFile(const ValueMap& dict, const std::string& fullPath)
{
    const bool written = writePlist(
        getSuitableFOpen(fullPath),
        [](const void* content, tinyxml2::XMLDocument* doc) {
            return generateElementForDict(*static_cast<const ValueMap*>(content), doc);
        },
        &dict);
    fileWritten(fullPath);
    return written;
}

bool FileUtils::writeValueVectorToFile(const ValueVector& vecData, const std::string& fullPath)
{
    const bool written = writePlist(
        getSuitableFOpen(fullPath),
        [](const void* content, tinyxml2::XMLDocument* doc) {
            return generateElementForArray(*static_cast<const ValueVector*>(content), doc);
        },
        &vecData);
    fileWritten(fullPath);
    return written;
}

void FileUtils::fileWritten(const std::string&) { }

std::string FileUtils::getPathForFilenameIgnoringCase(
    const std::string&, const std::string&, const std::string&) const
{
    return std::string();
}

std::string FileUtils::getSuitableFOpen(const std::string& filenameUtf8) const
{
    return filenameUtf8;
}

bool FileUtils::isFileExist(const std::string& filename)
{
    if (isAbsolutePath(filename))
        return isFileExistInternal(filename);
    return !fullPathForFilename(filename).empty();
}

std::string FileUtils::getFileExtension(const std::string& filePath) const
{
    const size_t dot = filePath.rfind('.');
    if (dot == std::string::npos)
        return std::string();
    std::string ext = filePath.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
        [](unsigned char c) { return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c); });
    return ext;
}

bool FileUtils::isAbsolutePath(const std::string& path) const
{
    return !path.empty() && path[0] == '/';
}

bool FileUtils::isDirectoryExist(const std::string& dirPath)
{
    if (isAbsolutePath(dirPath))
        return isDirectoryExistInternal(dirPath);

    std::string cached;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (auto it = _fullPathCache.find(dirPath); it != _fullPathCache.end())
            cached = it->second;
    }
    if (!cached.empty())
        return isDirectoryExistInternal(cached);

    std::vector<std::string> searchPaths;
    std::vector<std::string> resolutions;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        searchPaths = _searchPathArray;
        resolutions = _searchResolutionsOrderArray;
    }
    for (const auto& searchPath : searchPaths) {
        for (const auto& resolution : resolutions) {
            const std::string candidate = fullPathForFilename(searchPath + dirPath + resolution);
            if (!candidate.empty() && isDirectoryExistInternal(candidate)) {
                std::lock_guard<std::mutex> lock(_mutex);
                _fullPathCache.emplace(dirPath, candidate);
                return true;
            }
        }
    }
    return false;
}

bool FileUtils::createDirectory(const std::string&)
{
    return false;
}

bool FileUtils::removeDirectory(const std::string&)
{
    return false;
}

bool FileUtils::removeFile(const std::string&)
{
    return false;
}

bool FileUtils::renameFile(const std::string&, const std::string&)
{
    return false;
}

bool FileUtils::renameFile(const std::string&, const std::string&, const std::string&)
{
    return false;
}

long FileUtils::getFileSize(const std::string&)
{
    return 0;
}

std::string FileUtils::getNewFilename(const std::string& filename) const
{
    auto it = _filenameLookupDict.find(filename);
    if (it == _filenameLookupDict.end())
        return filename;
    return it->second.asString();
}

void FileUtils::setReadHook(ReadHook* hook)
{
    _readHook = hook ? hook : EmptyReadHook::getInstance();
}

bool FileUtils::isFileExistInternal(const std::string&) const
{
    return false;
}

bool FileUtils::isDirectoryExistInternal(const std::string&) const
{
    return false;
}

std::string FileUtils::getPathForFilename(
    const std::string& filename, const std::string& resolutionDirectory, const std::string& searchPath) const
{
    std::string file = filename;
    std::string directory;
    if (const size_t slash = filename.rfind('/'); slash != std::string::npos) {
        directory = filename.substr(0, slash + 1);
        file = filename.substr(slash + 1);
    }
    return getFullPathForDirectoryAndFilename(searchPath + directory + resolutionDirectory, file);
}

std::string FileUtils::getFullPathForDirectoryAndFilename(
    const std::string& directory, const std::string& filename) const
{
    std::string path = directory;
    ensureTrailingSlash(path);
    path += filename;
    if (!isFileExistInternal(path))
        return std::string();
    return path;
}

} // namespace kiln
