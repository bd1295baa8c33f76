#include "ostrel/fonts/CustomFontsProvider.h"

#include "ostrel/platform/DesktopSettings.h"
#include "ostrel/platform/PlatformDirInfo.h"

#include <filesystem>
#include <system_error>

namespace ostrel {
namespace {

std::string withoutTrailingSlash(std::string folder)
{
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace

CustomFontsProvider::CustomFontsProvider(const std::string& folder)
    : _folder(withoutTrailingSlash(folder))
{
    scan(getResourceRootPath());
}

CustomFontsProvider::CustomFontsProvider(const std::string& folder, const std::string& resourceRoot)
    : _folder(withoutTrailingSlash(folder))
{
    scan(resourceRoot);
}

bool CustomFontsProvider::isFontFile(const std::string& fileName)
{
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos)
        return false;
    const std::string extension = fileName.substr(dot + 1);
    return extension == "ttf" || extension == "otf";
}

void CustomFontsProvider::scan(const std::string& resourceRoot)
{
    std::string scanFolder = resourceRoot + _folder;
    if (scanFolder.empty())
        scanFolder = getPlatformDirInfo().getResourcesDir() + _folder;
    std::error_code error;
    std::filesystem::directory_iterator entries(scanFolder, error);
    if (error)
        return;
    for (const std::filesystem::directory_entry& entry : entries) {
        if (!entry.is_regular_file(error))
            continue;
        const std::string fileName = entry.path().filename().string();
        if (!isFontFile(fileName))
            continue;
        const std::string name = fileName.substr(0, fileName.rfind('.'));
        _fonts[name] = scanFolder + "/" + fileName;
    }
}

std::vector<std::string> CustomFontsProvider::fontNames() const
{
    std::vector<std::string> names;
    names.reserve(_fonts.size());
    for (const auto& entry : _fonts)
        names.push_back(entry.first);
    return names;
}

bool CustomFontsProvider::hasFont(const std::string& name) const
{
    return _fonts.count(name) != 0;
}

std::string CustomFontsProvider::fontPath(const std::string& name) const
{
    const auto found = _fonts.find(name);
    return found == _fonts.end() ? std::string() : found->second;
}

} // namespace ostrel
