#include "ostrel/platform/BaseGPUInfo.h"

namespace ostrel {
namespace {

struct TextureFormats {
    std::string compression;
    std::vector<std::string> formats;
};

TextureFormats& kept()
{
    static TextureFormats formats;
    return formats;
}

} // namespace

void BaseGPUInfo::detectTextureFormats(const std::string& extensions, bool forcePvr)
{
    TextureFormats& formats = kept();
    formats.formats.clear();
    formats.compression.clear();
    if (extensions.find("GL_EXT_texture_compression_s3tc") != std::string::npos) {
        formats.compression = "dxt5";
        formats.formats.push_back("dxt5");
    }
    if (formats.formats.empty() || forcePvr)
        formats.formats.push_back("pvr");
}

const std::string& BaseGPUInfo::textureCompression()
{
    return kept().compression;
}

const std::vector<std::string>& BaseGPUInfo::textureFormats()
{
    return kept().formats;
}

} // namespace ostrel
