#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kiln {
class Image;
class Texture2D;
} // namespace kiln

namespace ostrel::skeleton::spine {

// The texture atlas of a Spine skeleton: named rectangles on page images. Our text form,
// one directive a line ('#' starts a comment line):
//   page <image file, relative to the atlas's folder>
//   region <name> <x> <y> <width> <height>        (pixels, on the last page)
// Loading reads the text and decodes the page images and may run on any thread; the
// textures are made from the decoded images on the main thread (uploadTextures), and an
// atlas that has textures is destroyed on the main thread.
class SpineAtlas {
public:
    struct Page {
        std::string file;
        kiln::Image* image = nullptr; // decoded, until its texture is made
        kiln::Texture2D* texture = nullptr;
        int width = 0;
        int height = 0;
    };
    struct Region {
        std::string name;
        size_t page = 0;
        float x = 0.f;
        float y = 0.f;
        float width = 0.f;
        float height = 0.f;
    };

    ~SpineAtlas();
    SpineAtlas(const SpineAtlas&) = delete;
    SpineAtlas& operator=(const SpineAtlas&) = delete;

    // The directives alone (no image is read); null with `error` set when malformed.
    static std::unique_ptr<SpineAtlas> parse(
        const std::string& text, const std::string& folder, std::string* error);
    // Reads the atlas file through the engine's file access and decodes every page image;
    // null with `error` set when the file, its text or an image fails.
    static std::unique_ptr<SpineAtlas> load(const std::string& path, std::string* error);

    const Region* findRegion(const std::string& name) const;
    const std::vector<Page>& getPages() const { return _pages; }
    const std::vector<Region>& getRegions() const { return _regions; }
    // Main thread: makes a texture of every decoded page (once) through the engine's
    // texture cache. False when a page has no texture afterwards.
    bool uploadTextures();
    kiln::Texture2D* getTexture(const Region& region) const;

private:
    SpineAtlas() = default;

    std::vector<Page> _pages;
    std::vector<Region> _regions;
};

} // namespace ostrel::skeleton::spine
