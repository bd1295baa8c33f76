#pragma once

#include <string>
#include <vector>

namespace ostrel {

// The texture formats the backend may serve for a GPU. The list and the compression
// name are process-wide; `detectTextureFormats` rebuilds them. One thread only.
class BaseGPUInfo {
public:
    // ["dxt5"] (compression "dxt5") when the extension list has S3TC; "pvr" is added
    // when the list is still empty or PVR is forced.
    static void detectTextureFormats(const std::string& extensions, bool forcePvr);
    static const std::string& textureCompression();
    static const std::vector<std::string>& textureFormats();
};

} // namespace ostrel
