#pragma once

#include "ostrel/util/FileHooks.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ostrel {

// The downloaded ZIP bundles whose entries the program reads as if they were files. A
// bundle is verified entry by entry (each entry read to its end, so the ZIP library
// checks its CRC) before its entry names are recorded. Later bundles win for names that
// several hold. Any thread: one mutex guards the tables, never held while reading an
// archive.
class BundleRegistry : public IBundleIndex {
public:
    enum MountResult : int32_t { Mounted = 0, NotABundle = 1, Broken = 2 };

    // The process-wide registry.
    static const std::shared_ptr<BundleRegistry>& instance();
    // Makes the process-wide registry the framework's bundle index and the engine's read
    // hook (so files inside mounted bundles are read like files), and lets deleted files
    // leave the engine's full-path cache. Called by the asset manager's setup, on the
    // main thread at start-up.
    static void installFileHooks();

    // Mounted (or already mounted), not a ".zip", or a bundle that cannot be opened,
    // listed or read back intact.
    MountResult mount(const std::string& path);
    void unmount(const std::string& path) override;
    // A written ".zip" is accepted only when it mounts.
    bool offer(const std::string& path) override;
    bool isMounted(const std::string& path);
    bool containsEntry(const std::string& name);
    std::vector<std::string> entriesOf(const std::string& path);
    // The bytes of an entry of a mounted bundle; nothing when no bundle holds it or the
    // entry cannot be read intact.
    std::optional<std::string> readEntry(const std::string& name);

    // Lists and fully reads every entry; false for an archive that fails anywhere.
    static bool verifyArchive(const std::string& path, std::vector<std::string>* entries);

private:
    struct Bundle {
        std::string fileName;
        std::string fullPath;
        uint64_t id = 0;
        std::vector<std::string> entries;
    };

    std::mutex mutex;
    uint64_t nextId = 1;
    std::map<std::string, Bundle> bundles;
    std::map<std::string, std::string> entryToBundle;
};

} // namespace ostrel
