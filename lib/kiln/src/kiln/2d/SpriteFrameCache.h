#pragma once

#include "kiln/base/Map.h"
#include "kiln/base/Ref.h"
#include "kiln/base/Value.h"

#include <memory>
#include <set>
#include <string>
#include <unordered_set>

namespace kiln {

class SpriteFrame;
class Texture2D;

// The process-wide registry of sprite frames by name. Frames come from sprite sheets:
// property lists (formats 0 to 3) describing every frame of one texture. The cache also
// keeps frame aliases (format 3), remembers which sheet files it loaded so that each
// sheet is parsed once, registers nine-patch cap insets of ".9.png" frames on their
// texture, and keeps the built-in "default.png" frame that stands in for names it does
// not know once loadDefaultSpriteFrame has run.
//
// Malformed sheets never stop the program: a sheet without "frames" or of an unknown
// format adds nothing, malformed geometry strings read as zero, and polygon data that
// would index outside its own vertices is dropped (the frame is drawn as a quad).
// Main thread only; no locks.
class SpriteFrameCache : public Ref {
public:
    static constexpr const char* kDefaultFrameName = "default.png";

    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    ~SpriteFrameCache() override;

    // Loads a sheet file once; a later call with the same path does nothing until the
    // path is forgotten (removal by file, by frame name, or of unreferenced frames).
    void addSpriteFramesWithFile(const std::string& plist);
    // The sheet's texture is `texture`; the loaded-file set is not touched.
    void addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture);
    void addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture);
    // Loads the texture (with the sheet's "pixelFormat" when it names a known format).
    void addSpriteFramesWithDictionary(const ValueMap& dictionary, const std::string& texturePath);

    // The frame of that name, else the frame an alias names, else the default frame
    // (null before loadDefaultSpriteFrame, and always null for "default.png" itself).
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    // True only for a frame stored under exactly that name (not aliases, not the default).
    bool hasSpriteFrame(const std::string& name) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& frameName);

    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromDictionary(const ValueMap& dictionary);
    // Drops every frame only the cache holds, except "default.png".
    void removeUnreferencedSpriteFrames();

    // Adds the built-in sheet's "default.png" frame on the texture cache's "default.png"
    // texture and makes it the stand-in for unknown names.
    void loadDefaultSpriteFrame();

    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    size_t getSpriteFrameCount() const { return _spriteFrames.size(); }
    SpriteFrame* getDefaultFrame() const { return _defaultFrame; }

private:
    SpriteFrameCache();

    Map<std::string, SpriteFrame*> _spriteFrames;
    ValueMap _spriteFramesAliases;
    std::unique_ptr<std::set<std::string>> _loadedFileNames;
    SpriteFrame* _defaultFrame = nullptr;
    // Unknown names already reported (debug builds), so each is logged once.
    std::unordered_set<std::string> _reportedMissingNames;
};

} // namespace kiln
