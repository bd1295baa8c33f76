#include "kiln/extensions/skeleton/KLParser.h"

#include "kiln/platform/FileUtils.h"

namespace kiln::extension::skeleton {

bool KLParser::parseFile(const std::string& path)
{
    std::string resolved = path;
    if (path.find('/') == std::string::npos) {
        std::string full = FileUtils::getInstance()->fullPathForFilename(path);
        if (!full.empty())
            resolved = std::move(full);
    }
    const size_t slash = resolved.rfind('/');
    _directory = slash == std::string::npos ? std::string() : resolved.substr(0, slash);

    KLFileStream stream;
    if (!stream.open(resolved))
        return false;
    return parse(stream);
}

} // namespace kiln::extension::skeleton
