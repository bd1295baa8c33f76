#include "kiln/platform/FileUtilsLinux.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace kiln {

namespace {

std::string replaceBackslashes(std::string s)
{
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

std::string foldCase(std::string s)
{
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

std::string executablePath()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

} // namespace

std::string FileUtilsLinux::getExecutableDirectory()
{
    static const std::string directory = [] {
        std::string path = executablePath();
        const size_t slash = path.rfind('/');
        return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    }();
    return directory;
}

bool FileUtilsLinux::init()
{
    _defaultResRootPath = getExecutableDirectory();
    return FileUtils::init();
}

std::string FileUtilsLinux::getWritablePath() const
{
    if (!_writablePath.empty())
        return _writablePath;

    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        base = std::string(home) + "/.local/share";

    const std::string exe = executablePath();
    std::string name = exe.substr(exe.rfind('/') + 1);
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.resize(dot);

    if (!base.empty() && !name.empty()) {
        std::string candidate = base + "/" + name + "/";
        std::error_code ec;
        std::filesystem::create_directories(candidate, ec);
        if (!ec || std::filesystem::is_directory(candidate))
            return candidate;
    }
    return getExecutableDirectory();
}

bool FileUtilsLinux::isAbsolutePath(const std::string& path) const
{
    return !path.empty() && path[0] == '/';
}

void FileUtilsLinux::purgeCachedEntries()
{
    FileUtils::purgeCachedEntries();
    forgetListings();
}

bool FileUtilsLinux::createDirectory(const std::string& dirPath)
{
    if (isDirectoryExist(dirPath))
        return true;
    std::error_code ec;
    std::filesystem::create_directories(dirPath, ec);
    forgetListings();
    return !ec && isDirectoryExistInternal(dirPath);
}

bool FileUtilsLinux::removeDirectory(const std::string& dirPath)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(dirPath, ec)))
        return false;
    std::filesystem::remove_all(dirPath, ec);
    forgetListings();
    return !ec;
}

bool FileUtilsLinux::removeFile(const std::string& filepath)
{
    // unlink, unlike std::filesystem::remove, never removes a directory.
    const bool removed = ::unlink(filepath.c_str()) == 0;
    forgetListings();
    return removed;
}

bool FileUtilsLinux::renameFile(const std::string& oldfullpath, const std::string& newfullpath)
{
    std::error_code ec;
    std::filesystem::rename(oldfullpath, newfullpath, ec);
    forgetListings();
    return !ec;
}

bool FileUtilsLinux::renameFile(const std::string& path, const std::string& oldname, const std::string& name)
{
    return renameFile(path + oldname, path + name);
}

long FileUtilsLinux::getFileSize(const std::string& filepath)
{
    struct stat info;
    if (::stat(filepath.c_str(), &info) != 0)
        return 0;
    return static_cast<long>(info.st_size);
}

bool FileUtilsLinux::isFileExistInternal(const std::string& filePath) const
{
    if (filePath.empty())
        return false;
    const std::string path = isAbsolutePath(filePath) ? filePath : _defaultResRootPath + filePath;
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool FileUtilsLinux::isDirectoryExistInternal(const std::string& dirPath) const
{
    struct stat info;
    return !dirPath.empty() && ::stat(dirPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FileUtilsLinux::getPathForFilename(
    const std::string& filename, const std::string& resolutionDirectory, const std::string& searchPath) const
{
    return FileUtils::getPathForFilename(replaceBackslashes(filename),
        replaceBackslashes(resolutionDirectory), replaceBackslashes(searchPath));
}

std::string FileUtilsLinux::getPathForFilenameIgnoringCase(
    const std::string& filename, const std::string& resolutionDirectory, const std::string& searchPath) const
{
    const std::string file = replaceBackslashes(filename);
    const std::string resolution = replaceBackslashes(resolutionDirectory);
    const std::string search = replaceBackslashes(searchPath);
    std::string relative = file;
    if (const size_t slash = file.rfind('/'); slash != std::string::npos) {
        relative = file.substr(0, slash + 1) + resolution + file.substr(slash + 1);
    } else {
        relative = resolution + file;
    }
    return findIgnoringCase(search, relative);
}

std::string FileUtilsLinux::getFullPathForDirectoryAndFilename(
    const std::string& directory, const std::string& filename) const
{
    return FileUtils::getFullPathForDirectoryAndFilename(
        replaceBackslashes(directory), replaceBackslashes(filename));
}

std::shared_ptr<const FileUtilsLinux::Listing> FileUtilsLinux::listDirectory(
    const std::string& directory) const
{
    {
        std::lock_guard<std::mutex> lock(_listingMutex);
        if (auto it = _listings.find(directory); it != _listings.end())
            return it->second;
    }
    auto listing = std::make_shared<Listing>();
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        listing->folded.emplace(foldCase(name), name);
        listing->names.insert(name);
    }
    std::lock_guard<std::mutex> lock(_listingMutex);
    return _listings.emplace(directory, std::move(listing)).first->second;
}

std::string FileUtilsLinux::findIgnoringCase(const std::string& searchPath, const std::string& relative) const
{
    std::string directory = searchPath.empty() ? _defaultResRootPath : searchPath;
    if (!isAbsolutePath(directory))
        directory = _defaultResRootPath + directory;
    if (directory.empty() || relative.empty())
        return std::string();
    if (directory.back() != '/')
        directory += '/';

    std::string path = directory;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        const std::string component = relative.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".")
            continue;
        const bool last = start > relative.size();
        if (component == "..") {
            path += "../";
            continue;
        }
        const auto listing = listDirectory(path);
        std::string actual;
        if (listing->names.count(component))
            actual = component;
        else if (auto it = listing->folded.find(foldCase(component)); it != listing->folded.end())
            actual = it->second;
        else
            return std::string();
        path += actual;
        if (!last)
            path += '/';
    }
    if (path.empty() || path.back() == '/' || !isFileExistInternal(path))
        return std::string();
    return path;
}

void FileUtilsLinux::fileWritten(const std::string&)
{
    forgetListings();
}

void FileUtilsLinux::forgetListings() const
{
    std::lock_guard<std::mutex> lock(_listingMutex);
    _listings.clear();
}

} // namespace kiln
