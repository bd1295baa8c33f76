#pragma once

// A director on the shared GL context (320x240, 2D projection) with a private folder on
// the search path, and helpers that write test pictures (libpng) and property lists
// (literal text) into it.

#include "../platform/TestImages.h"
#include "../renderer/SceneTestSupport.h"
#include "kiln/2d/AnimationCache.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Configuration.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/TextureCache.h"
#include "support/TempDir.h"

#include <png.h>

#include <string>
#include <vector>

namespace kiln::test {

// An RGBA picture of one colour.
inline std::string solidPng(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(width) * height * 4);
    for (int i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(), { r, g, b, a });
    return kiln_test::encodePng(width, height, PNG_COLOR_TYPE_RGB_ALPHA, rgba);
}

// A property list whose root dictionary holds `body` (keys and values as XML text).
inline std::string plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>\n"
        + body + "\n</dict></plist>\n";
}

inline std::string key(const std::string& name)
{
    return "<key>" + name + "</key>";
}

inline std::string str(const std::string& name, const std::string& value)
{
    return key(name) + "<string>" + value + "</string>";
}

inline std::string num(const std::string& name, const std::string& value)
{
    return key(name) + "<integer>" + value + "</integer>";
}

inline std::string real(const std::string& name, const std::string& value)
{
    return key(name) + "<real>" + value + "</real>";
}

inline std::string flag(const std::string& name, bool value)
{
    return key(name) + (value ? "<true/>" : "<false/>");
}

inline std::string dict(const std::string& name, const std::string& body)
{
    return key(name) + "<dict>" + body + "</dict>";
}

inline std::string array(const std::string& name, const std::vector<std::string>& items)
{
    std::string text = key(name) + "<array>";
    for (const std::string& item : items)
        text += item;
    return text + "</array>";
}

inline std::string strItem(const std::string& value)
{
    return "<string>" + value + "</string>";
}

inline std::string metadata(int format, const std::string& extra = "")
{
    return dict("metadata", num("format", std::to_string(format)) + extra);
}

class SpriteSheetTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        startDirector();
        FileUtils::getInstance()->addSearchPath(dir.path().string(), true);
    }

    void write(const std::string& name, const std::string& bytes)
    {
        brimvale::test::writeFile(dir.path() / name, bytes);
    }

    static SpriteFrameCache* frames() { return SpriteFrameCache::getInstance(); }
    static TextureCache* textures() { return Director::getInstance()->getTextureCache(); }

    brimvale::test::TempDir dir;
};

} // namespace kiln::test
