#include "ostrel/crash/CacheMarker.h"

#include "ostrel/util/IUserDefaults.h"
#include "ostrel/util/PathUtils.h"

#include <filesystem>

namespace ostrel {

bool checkCacheMarker(const std::string& cacheFolder, IUserDefaults& defaults)
{
    static const char* const kCreatedKey = "cache_file_checker_created";
    const std::string path = (std::filesystem::path(cacheFolder) / "_cacheFileChecker.bin").string();
    std::error_code error;
    if (std::filesystem::exists(path, error))
        return false;
    std::filesystem::create_directories(cacheFolder, error);
    const bool cleaned = defaults.getBool(kCreatedKey, false);
    if (!cleaned) {
        defaults.setBool(kCreatedKey, true);
        defaults.flush();
    }
    writeDownloadedFile("x", 1, path);
    return cleaned;
}

} // namespace ostrel
