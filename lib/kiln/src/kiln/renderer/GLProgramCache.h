#pragma once

#include "kiln/base/Ref.h"

#include <string>
#include <unordered_map>

namespace kiln {

class EventListenerCustom;
class GLProgram;

// Process-wide registry of shader programs by key. It builds the engine's built-in
// programs when it is created, keeps the sources of every program so that it can
// rebuild one in place with other defines (the light-dependent 3D programs are rebuilt
// when the configuration file is loaded), and prefers an "ETC1" variant of a key for
// textures in the ETC pixel format. Main thread only (the GL context's thread).
class GLProgramCache : public Ref {
public:
    // The pixel format value of ETC textures.
    static constexpr int PIXEL_FORMAT_ETC = 14;

    static GLProgramCache* getInstance();
    static void destroyInstance();

    bool init();
    void loadDefaultGLPrograms();
    void reloadDefaultGLProgramsRelativeToLights();

    GLProgram* getGLProgram(const std::string& key) const;
    GLProgram* getGLProgramForFormat(const std::string& key, int pixelFormat) const;

    // Builds, links and registers a program; null (and nothing registered) on failure.
    GLProgram* addProgramWithByteArrays(const std::string& key, const char* vertexSource,
        const char* fragmentSource, const std::string& defines = "", const std::string& headers = "");
    GLProgram* addProgramWithFilenames(const std::string& key, const std::string& vertexFile,
        const std::string& fragmentFile, const std::string& defines = "", const std::string& headers = "");

    void reloadProgramWithDefines(const std::string& key, const std::string& defines);
    std::string getShaderMacrosForLight() const;

    size_t getProgramCount() const { return _programs.size(); }

    ~GLProgramCache() override;

private:
    GLProgramCache();

    struct ProgramInfo {
        GLProgram* program = nullptr;
        bool fromFiles = false;
        std::string vertex; // source text, or file name when fromFiles
        std::string fragment;
        std::string headers;
        std::string defines;
    };

    bool initProgram(ProgramInfo& info);
    GLProgram* addProgram(const std::string& key, ProgramInfo info);

    std::unordered_map<std::string, GLProgram*> _programs;
    std::unordered_map<std::string, ProgramInfo> _programInfos;
    EventListenerCustom* _configListener = nullptr;
};

// The defines of the distance-field programs: "#define AVOID_FWIDTH\n" on a renderer
// whose derivatives are known to be unusable, otherwise empty. Computed once.
const std::string& getDistanceFieldDefines();

// Registers the framework's effect programs ("CV..." keys) with the program cache.
void registerFrameworkPrograms();

} // namespace kiln
