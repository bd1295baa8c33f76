#pragma once

#include "ostrel/social/FacebookPhotoLoader.h"

namespace ostrel {

// Turns downloaded profile pictures into textures of the engine's texture cache, under
// their local path. Downloads finish on worker threads: decoding happens there, and the
// texture step moves to the main dispatcher when one is set (else it runs at once).
class KLFacebookPhotoLoader : public FacebookPhotoLoader, public IFacebookPhotoLoader {
public:
    using FacebookPhotoLoader::FacebookPhotoLoader;

    void onPhotoDownloaded(const HttpResponse& response, const std::string& userId, unsigned size,
        const Petition& petition, Completion completion) override;
    // True when the texture cache holds a texture for the path.
    bool isPhotoCached(const std::string& path) override;
};

} // namespace ostrel
