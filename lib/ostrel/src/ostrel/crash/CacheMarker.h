#pragma once

#include <string>

namespace ostrel {

class IUserDefaults;

// Tells whether the operating system emptied the cache folder since the last launch:
// a one-byte marker file "_cacheFileChecker.bin" is kept there, and the setting
// "cache_file_checker_created" records that it was once written. True (once) when the
// marker is gone although the setting says it was written; the marker is then written
// again. Run once per launch, on the main thread.
bool checkCacheMarker(const std::string& cacheFolder, IUserDefaults& defaults);

} // namespace ostrel
