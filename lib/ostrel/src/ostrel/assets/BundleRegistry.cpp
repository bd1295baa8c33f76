#include "ostrel/assets/BundleRegistry.h"

#include "ostrel/application/OstrelReadHook.h"
#include "ostrel/util/PathUtils.h"

#include "kiln/platform/FileUtils.h"

#include <minizip/unzip.h>

#include <filesystem>

namespace ostrel {

namespace {

bool isZipName(const std::string& path)
{
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".zip") == 0;
}

} // namespace

const std::shared_ptr<BundleRegistry>& BundleRegistry::instance()
{
    static const std::shared_ptr<BundleRegistry> registry = std::make_shared<BundleRegistry>();
    return registry;
}

void BundleRegistry::installFileHooks()
{
    setBundleIndex(instance());
    setFileLookupCache(std::make_shared<KilnFileLookupCache>());
    if (auto* files = kiln::FileUtils::getInstance())
        files->setReadHook(OstrelReadHook::instance());
}

bool BundleRegistry::verifyArchive(const std::string& path, std::vector<std::string>* entries)
{
    return verifyZipArchive(path, entries);
}

BundleRegistry::MountResult BundleRegistry::mount(const std::string& path)
{
    if (!isZipName(path))
        return NotABundle;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (bundles.count(path))
            return Mounted;
    }
    std::vector<std::string> entries;
    if (!verifyArchive(path, &entries))
        return Broken;
    std::lock_guard<std::mutex> lock(mutex);
    Bundle bundle;
    bundle.fileName = std::filesystem::path(path).filename().string();
    bundle.fullPath = path;
    bundle.id = nextId++;
    bundle.entries = entries;
    for (const auto& entry : entries)
        entryToBundle[entry] = path;
    bundles[path] = std::move(bundle);
    return Mounted;
}

void BundleRegistry::unmount(const std::string& path)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!bundles.erase(path))
        return;
    for (auto it = entryToBundle.begin(); it != entryToBundle.end();)
        it = it->second == path ? entryToBundle.erase(it) : std::next(it);
}

bool BundleRegistry::offer(const std::string& path)
{
    return mount(path) != Broken;
}

bool BundleRegistry::isMounted(const std::string& path)
{
    std::lock_guard<std::mutex> lock(mutex);
    return bundles.count(path) != 0;
}

bool BundleRegistry::containsEntry(const std::string& name)
{
    std::lock_guard<std::mutex> lock(mutex);
    return entryToBundle.count(name) != 0;
}

std::vector<std::string> BundleRegistry::entriesOf(const std::string& path)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = bundles.find(path);
    return found == bundles.end() ? std::vector<std::string>() : found->second.entries;
}

std::optional<std::string> BundleRegistry::readEntry(const std::string& name)
{
    std::string bundlePath;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = entryToBundle.find(name);
        if (found == entryToBundle.end())
            return std::nullopt;
        bundlePath = found->second;
    }
    unzFile archive = unzOpen(toNativePath(bundlePath).c_str());
    if (!archive)
        return std::nullopt;
    std::string bytes;
    const bool ok = unzLocateFile(archive, name.c_str(), 1) == UNZ_OK && readZipEntry(archive, &bytes);
    unzClose(archive);
    if (!ok)
        return std::nullopt;
    return bytes;
}

} // namespace ostrel
