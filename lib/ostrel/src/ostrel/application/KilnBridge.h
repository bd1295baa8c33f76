#pragma once

#include "ostrel/util/Data.h"

#include <cstdint>
#include <string>

namespace kiln {
class Texture2D;
}

// The framework's thin, stateless calls into the engine, for the platform services that
// are written against the framework rather than the engine. Window queries are in
// ostrel/platform (getGLViewFrameSize, findGameWindow), suspension of input dispatch is
// blockInput/unblockInput (InputLock.h) and the download folder is getWritablePath
// (PlatformDirInfo.h). Main thread only, like the engine objects behind them.
namespace ostrel {

float getContentScaleFactor();
// Frames drawn since the director started; 0 without a director.
uint32_t getTotalFrames();

// The full path found through the engine's search paths; the name itself when none
// holds it.
std::string getFullPath(const std::string& fileName);
// The engine's test: on Linux a path is absolute when it begins with "/".
bool isAbsolutePath(const std::string& path);
// Drops the name from the engine's cache of resolved paths, so the next look-up
// searches again.
void forgetFullPath(const std::string& fileName);
// Whether the engine's file utilities find the file (an absolute path, or a name
// resolved through the search paths or held by the read hook).
bool fileExists(const std::string& path);
// The file's bytes as the engine reads them, handed over without a copy; empty (owned,
// no bytes) when the file is missing, unreadable or empty.
Data getDataFromFile(const std::string& fileName);
// The full path of the texture that a sprite-sheet property list names in its
// "metadata"/"textureFileName", resolved next to the list; empty when the list cannot
// be read.
std::string getTextureFileForPlist(const std::string& plistPath);

// "CVShaderGrayScaleETC1" for a texture with a separate alpha texture, else
// "CVShaderGrayScale".
std::string getGrayScaleShaderName(const kiln::Texture2D* texture);

// The engine's user defaults. Getters answer false, "" and 0 for missing keys and never
// write; setters and removeKey change the store first and then, with `flush`, write it
// out.
bool getBoolForKey(const std::string& key);
std::string getStringForKey(const std::string& key);
int64_t getInt64ForKey(const std::string& key);
void setBoolForKey(const std::string& key, bool value, bool flush);
void setStringForKey(const std::string& key, const std::string& value, bool flush);
void setInt64ForKey(const std::string& key, int64_t value, bool flush);
void removeKey(const std::string& key, bool flush);
// True when the store holds a value with content under the key.
bool hasKey(const std::string& key);

// Lets the director's scheduler drive the services record's framework scheduler every
// frame (priority 0, not paused). Scheduling it again keeps one registration.
void scheduleServicesUpdate();
// Stops that per-frame update; nothing while the services record is not set up.
void unscheduleServicesUpdate();

} // namespace ostrel
