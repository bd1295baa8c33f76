#include "ostrel/application/OstrelReadHook.h"

#include "ostrel/assets/BundleRegistry.h"

namespace ostrel {

OstrelReadHook* OstrelReadHook::instance()
{
    static OstrelReadHook* const hook = new OstrelReadHook();
    return hook;
}

kiln::Data OstrelReadHook::readFile(const std::string& filename)
{
    kiln::Data data;
    if (auto bytes = BundleRegistry::instance()->readEntry(filename); bytes && !bytes->empty())
        data.copy(reinterpret_cast<const unsigned char*>(bytes->data()), static_cast<ssize_t>(bytes->size()));
    return data;
}

bool OstrelReadHook::hasFile(const std::string& filename)
{
    return BundleRegistry::instance()->containsEntry(filename);
}

void KilnFileLookupCache::forget(const std::string& name)
{
    if (auto* files = kiln::FileUtils::getInstance())
        files->purgeCachedEntryForFile(name);
}

} // namespace ostrel
