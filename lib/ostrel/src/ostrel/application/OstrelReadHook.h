#pragma once

#include "ostrel/util/FileHooks.h"

#include "kiln/platform/FileUtils.h"

namespace ostrel {

// The engine file utilities' read hook: every file the engine reads or tests for
// existence is first asked of the framework's file access, the bundles mounted in
// ostrel::BundleRegistry (downloaded assets). A name no bundle holds reads as empty
// data, so the engine reads the disk itself. Called on any thread that reads files
// (the texture loader's included); it keeps no state of its own and the registry is
// safe on any thread.
class OstrelReadHook : public kiln::FileUtils::ReadHook {
public:
    // The one hook of the process, created on first use and never destroyed (the
    // engine's file utilities may still read while the program exits).
    static OstrelReadHook* instance();

    kiln::Data readFile(const std::string& filename) override;
    bool hasFile(const std::string& filename) override;
};

// The engine's cache of resolved full paths, as the framework's file helpers see it:
// forgetting a name drops it from the engine's cache so that the next look-up searches
// again.
class KilnFileLookupCache : public IFileLookupCache {
public:
    void forget(const std::string& name) override;
};

} // namespace ostrel
