#include "kiln/renderer/TextureCache.h"

namespace kiln {

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() = default;

void TextureCache::removeUnusedTextures() { }

void TextureCache::waitForQuit() { }

} // namespace kiln
