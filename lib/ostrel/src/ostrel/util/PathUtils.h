#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Path and file helpers of the framework. Paths are UTF-8 with "/" as separator, which
// is also the native form here. None of these functions throws or keeps state.
namespace ostrel {

void addTrailingSlash(std::string& path);
// Removes one final "/" when present.
void removeTrailingSlash(std::string& path);
// The part after the last "/", or the whole path.
std::string lastPathComponent(const std::string& path);
// The part before the last ".".
std::string removeExtension(const std::string& name);
// The form the platform's file functions take: the same UTF-8 path here.
std::string toNativePath(const std::string& path);

bool isDirectory(const std::string& path);
// Creates every missing folder along the path, each readable, writable and searchable
// by its owner only (0700). True when no error occurred (an existing folder is none).
bool createDirectories(const std::string& path);
void ensureDirectory(const std::string& path);
// The file's size, 0 when it cannot be examined.
uint64_t fileSize(const std::string& path);
// A folder's size is the sum of its entries', recursively.
uint64_t pathSize(const std::string& path);

// Kinds of listDirectory.
struct ListKind {
    enum : int { Files = 0, Directories = 1, All = 2 };
};
using PathFilter = std::function<bool(const std::string& path)>;

// Appends the full paths of the folder's qualifying entries that the filter accepts
// (all when the filter is empty), descending into sub-folders when `recursive`. False,
// adding nothing, unless `path` names a folder.
bool listDirectory(const std::string& path, std::vector<std::string>& result, int kind, bool recursive,
    const PathFilter& filter = {});
bool listFiles(
    const std::string& path, std::vector<std::string>& result, bool recursive, const PathFilter& filter = {});

// Forgets the path in the bundle index (".zip" only) and the engine's file-lookup cache,
// then deletes the file. True when it was deleted.
bool removeFile(const std::string& path);
// Removes, in listing order, the files of the folder that the predicate accepts; stops
// at the first failed removal. True when none failed.
bool removeFiles(const std::string& directory, const PathFilter& predicate, bool recursive);
// Empties the cache folders (the platform cache folder).
void clearCaches();

// Writes the bytes to the file, creating or replacing it. False when the file cannot be
// opened, or when writing, flushing or closing it fails (a full disk).
bool writeFile(const void* bytes, size_t length, const std::string& path);
// Writes into a fresh temporary file beside `path` and renames it over `path`, so that
// a failure or a crash midway leaves the previous file intact.
bool writeFileAtomically(const void* bytes, size_t length, const std::string& path);
// Writes a downloaded file: into a temporary file beside `path`, renamed into place only
// when complete, so a failed write leaves nothing under `path`. With zip checking on, a
// ".zip" must pass verifyZipArchive first. Then the bundle index is offered the file, and
// a rejected file is deleted. False on any failure.
bool writeDownloadedFile(const void* bytes, size_t length, const std::string& path);
// Opens the zip archive and reads every entry to its end (the zip library checks each
// entry's CRC). Appends the names of its files (not folders) to `entries` when given.
// False for an archive that cannot be opened, listed or read back intact.
bool verifyZipArchive(const std::string& path, std::vector<std::string>* entries);
// Reads the current entry of an open minizip archive (an unzFile) to its end; false on
// a read or CRC error.
bool readZipEntry(void* archive, std::string* out);

} // namespace ostrel
