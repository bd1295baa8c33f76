#pragma once

#include "ostrel/platform/BaseGPUInfo.h"
#include "ostrel/platform/IGPUInfo.h"

namespace ostrel {

// Graphics facts of the current OpenGL context. Construct and load it on the thread
// that owns the context, after the context exists: `load` refuses (asserting in debug
// builds, answering -1) when no context is current, and no getter calls OpenGL without
// one. Values are kept for the process once read.
class PlatformGPUInfo : public BaseGPUInfo, public IGPUInfo {
public:
    PlatformGPUInfo();
    int load() override;
    std::string getVendor() const override;
    std::string getRenderer() const override;
    std::string getExtensions() const override;
    std::string getShadingLanguageVersion() const override;
    std::string getVersion() const override;
    std::string getTextureCompression() const override;
    std::vector<std::string> getTextureFormats() const override;
    int getMaxTextureSize() const override;

    bool isLoaded() const { return _loaded; }

private:
    bool _loaded = false;
};

} // namespace ostrel
