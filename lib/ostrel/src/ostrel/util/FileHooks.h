#pragma once

#include <memory>
#include <string>

// Narrow hooks through which the file helpers reach services that other layers own.
// Both default to objects that do nothing; the owners install the real ones at
// start-up, before other threads run.
namespace ostrel {

// The engine's full-path cache: a name must be forgotten before its file is deleted.
class IFileLookupCache {
public:
    virtual ~IFileLookupCache() = default;
    // Forgetting a name that is not held does nothing.
    virtual void forget(const std::string& name) { (void)name; }
};

// The index of downloaded asset bundles (".zip" archives).
class IBundleIndex {
public:
    virtual ~IBundleIndex() = default;
    // Forgets the bundle recorded for `path` and every entry that maps to it.
    virtual void unmount(const std::string& path) { (void)path; }
    // Offers a freshly written file; a ".zip" is opened and indexed. False rejects it.
    virtual bool offer(const std::string& path)
    {
        (void)path;
        return true;
    }
};

IFileLookupCache& fileLookupCache();
void setFileLookupCache(std::shared_ptr<IFileLookupCache> cache);
IBundleIndex& bundleIndex();
void setBundleIndex(std::shared_ptr<IBundleIndex> index);

// Whether written ".zip" downloads are checked to open as archives (framework setting).
bool isZipCheckEnabled();
void setZipCheckEnabled(bool enabled);

} // namespace ostrel
