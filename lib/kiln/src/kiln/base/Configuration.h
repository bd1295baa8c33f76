#pragma once

#include "kiln/base/Ref.h"
#include "kiln/base/Value.h"

#include <string>

namespace kiln {

class EventCustom;

// The engine's process-wide table of settings and of the GPU's capabilities. Starts
// with the engine's version keys, receives the GPU's facts when the director gets its
// GL view (gatherGPUInfo), and can be extended from a property-list file whose keys
// never replace keys already present. The director reads its "kiln." settings from it.
// Main thread only.
class Configuration : public Ref {
public:
    static Configuration* getInstance();
    static void destroyInstance();
    static const char* kilnVersion() { return "kiln-3.14"; }

    ~Configuration() override;

    int getMaxTextureSize() const { return _maxTextureSize; }
    int getMaxTextureUnits() const { return _maxTextureUnits; }
    bool supportsPVRTC() const { return _supportsPVRTC; }
    bool supportsETC() const { return _supportsETC1; }
    bool supportsS3TC() const { return _supportsS3TC; }
    bool supportsATITC() const { return _supportsATITC; }
    bool supportsNPOT() const { return _supportsNPOT; }
    bool supportsBGRA8888() const { return _supportsBGRA8888; }
    bool supportsDiscardFramebuffer() const { return _supportsDiscardFramebuffer; }
    bool supportsShareableVAO() const { return _supportsShareableVAO; }
    bool supportsMapBuffer() const { return _supportsOESMapBuffer; }
    bool supportsOESDepth24() const { return _supportsOESDepth24; }
    bool supportsOESPackedDepthStencil() const { return _supportsOESPackedDepthStencil; }
    bool supportsOESStandardDerivatives() const { return _supportsOESStandardDerivatives; }
    const char* getGLExtensions() const { return _glExtensions; }
    int getMaxSupportDirLightInShader() const { return _maxDirLightInShader; }
    int getMaxSupportPointLightInShader() const { return _maxPointLightInShader; }
    int getMaxSupportSpotLightInShader() const { return _maxSpotLightInShader; }
    int getAnimate3DQuality() const { return _animate3DQuality; }

    // False until the extension string has been read; then a plain substring search.
    bool checkForGLExtension(const std::string& searchName) const;

    // The stored value, or `defaultValue` when the key is absent.
    const Value& getValue(const std::string& key, const Value& defaultValue = Value::Null) const;
    void setValue(const std::string& key, const Value& value);

    // Conveniences over getValue/setValue for callers that want plain types.
    bool hasValue(const std::string& key) const { return _valueDict.count(key) != 0; }
    void setValue(const std::string& key, const std::string& value) { setValue(key, Value(value)); }
    std::string getString(const std::string& key, const std::string& defaultValue) const;
    double getNumber(const std::string& key, double defaultValue) const;
    bool getBool(const std::string& key, bool defaultValue) const;

    // The whole dictionary as indented text (the console prints it).
    std::string getInfo() const;

    // Reads the GL strings, limits and extensions of the current context. Needs a
    // current GL context with GLEW initialised.
    void gatherGPUInfo();

    // Merges a property list with "metadata" {"format": 1} and a "data" dictionary:
    // keys not present yet are added, then "config_file_loaded" is dispatched through
    // the director's event dispatcher. Anything else changes nothing, silently.
    void loadConfigFile(const std::string& filename);

private:
    Configuration();
    bool init();

    int _maxTextureSize = 0;
    bool _supportsPVRTC = false;
    bool _supportsETC1 = false;
    bool _supportsS3TC = false;
    bool _supportsATITC = false;
    bool _supportsNPOT = false;
    bool _supportsBGRA8888 = false;
    bool _supportsDiscardFramebuffer = false;
    bool _supportsShareableVAO = false;
    bool _supportsOESMapBuffer = false;
    bool _supportsOESDepth24 = false;
    bool _supportsOESPackedDepthStencil = false;
    bool _supportsOESStandardDerivatives = false;
    int _maxTextureUnits = 0;
    const char* _glExtensions = nullptr;
    int _maxDirLightInShader = 1;
    int _maxPointLightInShader = 1;
    int _maxSpotLightInShader = 1;
    int _animate3DQuality = 1;
    ValueMap _valueDict;
    EventCustom* _loadedEvent = nullptr;
};

} // namespace kiln
