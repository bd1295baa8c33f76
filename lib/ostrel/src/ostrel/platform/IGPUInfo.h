#pragma once

#include <string>
#include <vector>

namespace ostrel {

// Graphics facts. Everything is read from the current OpenGL context: only the
// thread that owns the context may ask, and only once it exists.
class IGPUInfo {
public:
    virtual ~IGPUInfo() = default;
    // Reads every value while the context is current; answers the maximum texture size.
    virtual int load() = 0;
    virtual std::string getVendor() const = 0;
    virtual std::string getRenderer() const = 0;
    virtual std::string getExtensions() const = 0;
    virtual std::string getShadingLanguageVersion() const = 0;
    virtual std::string getVersion() const = 0;
    // The compressed texture kind the backend serves ("mobileTextureVersion").
    virtual std::string getTextureCompression() const = 0;
    virtual std::vector<std::string> getTextureFormats() const = 0;
    virtual int getMaxTextureSize() const = 0;
};

} // namespace ostrel
