#include "ostrel/util/PathUtils.h"

#include "ostrel/util/AppDirectories.h"
#include "ostrel/util/FileHooks.h"
#include "ostrel/util/StringUtils.h"

#include <minizip/unzip.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace ostrel {

void addTrailingSlash(std::string& path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
}

void removeTrailingSlash(std::string& path)
{
    if (!path.empty() && path.back() == '/')
        path.pop_back();
}

std::string lastPathComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string removeExtension(const std::string& name)
{
    return name.substr(0, name.rfind('.'));
}

std::string toNativePath(const std::string& path)
{
    return path;
}

bool isDirectory(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_directory(toNativePath(path), ec);
}

bool createDirectories(const std::string& path)
{
    if (path.empty())
        return false;
    const std::string native = toNativePath(path);
    size_t slash = native.find('/', 1);
    while (true) {
        const std::string prefix = native.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
        slash = native.find('/', slash + 1);
    }
    return isDirectory(path);
}

void ensureDirectory(const std::string& path)
{
    if (!isDirectory(path))
        createDirectories(path);
}

uint64_t fileSize(const std::string& path)
{
    std::error_code ec;
    const auto size = fs::file_size(toNativePath(path), ec);
    return ec ? 0 : static_cast<uint64_t>(size);
}

uint64_t pathSize(const std::string& path)
{
    if (!isDirectory(path))
        return fileSize(path);
    uint64_t total = 0;
    std::error_code ec;
    for (fs::directory_iterator it(toNativePath(path), ec), end; !ec && it != end; it.increment(ec))
        total += pathSize(it->path().string());
    return total;
}

bool listDirectory(const std::string& path, std::vector<std::string>& result, int kind, bool recursive,
    const PathFilter& filter)
{
    if (!isDirectory(path))
        return false;
    std::error_code ec;
    for (fs::directory_iterator it(toNativePath(path), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().string();
        std::error_code typeError;
        const bool directory = it->is_directory(typeError);
        const bool qualifies = kind == ListKind::All || (kind == ListKind::Files && !directory)
            || (kind == ListKind::Directories && directory);
        if (qualifies && (!filter || filter(entry)))
            result.push_back(entry);
        if (recursive && directory)
            listDirectory(entry, result, kind, recursive, filter);
    }
    return true;
}

bool listFiles(
    const std::string& path, std::vector<std::string>& result, bool recursive, const PathFilter& filter)
{
    return listDirectory(path, result, ListKind::Files, recursive, filter);
}

bool removeFile(const std::string& path)
{
    if (endsWith(path, ".zip"))
        bundleIndex().unmount(path);
    fileLookupCache().forget(path);
    return std::remove(toNativePath(path).c_str()) == 0;
}

bool removeFiles(const std::string& directory, const PathFilter& predicate, bool recursive)
{
    std::vector<std::string> files;
    listFiles(directory, files, recursive);
    for (const std::string& file : files) {
        if (predicate && !predicate(file))
            continue;
        if (!removeFile(file))
            return false;
    }
    return true;
}

void clearCaches()
{
    static const std::vector<std::string>* folders = new std::vector<std::string> { appDirectories().cache };
    for (const std::string& folder : *folders)
        removeFiles(
            folder, [](const std::string&) { return true; }, true);
}

namespace {

bool writeStream(std::FILE* file, const void* bytes, size_t length)
{
    bool ok = length == 0 || std::fwrite(bytes, 1, length, file) == length;
    ok = std::fflush(file) == 0 && ok;
    return ok;
}

} // namespace

bool writeFile(const void* bytes, size_t length, const std::string& path)
{
    std::FILE* file = std::fopen(toNativePath(path).c_str(), "wb");
    if (!file)
        return false;
    const bool written = writeStream(file, bytes, length);
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

namespace {

// Writes the bytes into a fresh temporary file beside `native`; its name is returned in
// `temporary`. Nothing is left behind on failure.
bool writeTemporary(const void* bytes, size_t length, const std::string& native, std::string& temporary)
{
    temporary = native + ".tmp-XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0)
        return false;
    std::FILE* file = ::fdopen(descriptor, "wb");
    if (!file) {
        ::close(descriptor);
        ::unlink(temporary.c_str());
        return false;
    }
    const bool written = writeStream(file, bytes, length);
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Reads the current entry to its end; unzCloseCurrentFile reports a CRC mismatch.
bool readCurrentZipEntry(unzFile archive, std::string* out)
{
    if (unzOpenCurrentFile(archive) != UNZ_OK)
        return false;
    char chunk[4096];
    int got = 0;
    while ((got = unzReadCurrentFile(archive, chunk, sizeof chunk)) > 0) {
        if (out)
            out->append(chunk, static_cast<size_t>(got));
    }
    const int closed = unzCloseCurrentFile(archive);
    return got == 0 && closed == UNZ_OK;
}

} // namespace

bool writeFileAtomically(const void* bytes, size_t length, const std::string& path)
{
    const std::string native = toNativePath(path);
    std::string temporary;
    if (!writeTemporary(bytes, length, native, temporary))
        return false;
    if (std::rename(temporary.c_str(), native.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool readZipEntry(void* archive, std::string* out)
{
    return readCurrentZipEntry(static_cast<unzFile>(archive), out);
}

bool verifyZipArchive(const std::string& path, std::vector<std::string>* entries)
{
    unzFile archive = unzOpen(toNativePath(path).c_str());
    if (!archive)
        return false;
    bool intact = true;
    int step = unzGoToFirstFile(archive);
    while (intact && step == UNZ_OK) {
        char name[1024];
        unz_file_info info {};
        if (unzGetCurrentFileInfo(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            intact = false;
            break;
        }
        const std::string entryName(name);
        if (entries && !entryName.empty() && entryName.back() != '/')
            entries->push_back(entryName);
        intact = readCurrentZipEntry(archive, nullptr);
        step = unzGoToNextFile(archive);
    }
    if (step != UNZ_END_OF_LIST_OF_FILE)
        intact = false;
    unzClose(archive);
    return intact;
}

bool writeDownloadedFile(const void* bytes, size_t length, const std::string& path)
{
    // The bytes go to a temporary file first: a failed or cut write (a full disk, a size
    // limit) never leaves a partial file under the final name, where it would pass for a
    // finished download.
    const std::string native = toNativePath(path);
    std::string temporary;
    if (!writeTemporary(bytes, length, native, temporary))
        return false;
    const bool zip = endsWith(path, ".zip");
    if (zip && isZipCheckEnabled() && !verifyZipArchive(temporary, nullptr)) {
        ::unlink(temporary.c_str());
        return false;
    }
    // A bundle being replaced is forgotten before its file changes under the index.
    if (zip)
        bundleIndex().unmount(path);
    fileLookupCache().forget(path);
    if (std::rename(temporary.c_str(), native.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (!bundleIndex().offer(path)) {
        removeFile(path);
        return false;
    }
    return true;
}

} // namespace ostrel
