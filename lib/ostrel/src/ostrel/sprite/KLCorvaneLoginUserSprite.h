#pragma once

#include "kiln/2d/Sprite.h"
#include "kiln/editor-support/kilnbuilder/NodeLoaderListener.h"
#include "kiln/renderer/TextureCache.h"
#include "ostrel/dispatch/Petition.h"
#include "ostrel/util/Error.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ostrel {

// A sprite that shows the profile picture of a user of the login service. It asks the
// process-wide user-photo provider for the local path of the picture at the pixel size
// it needs, shows the placeholder picture meanwhile, and loads the answer through the
// texture cache, keeping its size on screen. A new user or request replaces the pending
// one; destruction cancels everything pending, so no callback reaches a destroyed
// sprite. Main thread only.
class KLCorvaneLoginUserSprite : public kiln::Sprite, public kiln::kilnbuilder::NodeLoaderListener {
public:
    // Told once with the petition of the request and the local path of the picture.
    using PhotoCompletion = std::function<void(const Petition&, const std::string&)>;
    // (user id, pixel size, completion) -> the request's petition.
    using PhotoProvider = std::function<Petition(const std::string&, unsigned, PhotoCompletion)>;

    static constexpr const char* kErrorDomain = "KLCorvaneLoginUserSprite";
    static constexpr const char* kLoadError = "Could not load photo path";

    static KLCorvaneLoginUserSprite* create();

    // Process-wide settings read by every sprite; each replaces the stored value.
    static void setDefaultPixelSize(int32_t pixels);
    static void setPlaceholderPicture(const std::string& path);
    static void setPhotoProvider(PhotoProvider provider);

    ~KLCorvaneLoginUserSprite() override;

    // Every initialiser is the sprite's, then the pixel size becomes the default one.
    bool init() override;
    bool initWithTexture(kiln::Texture2D* texture) override;
    bool initWithTexture(kiln::Texture2D* texture, const kiln::Rect& rect) override;
    bool initWithTexture(kiln::Texture2D* texture, const kiln::Rect& rect, bool rotated) override;
    bool initWithSpriteFrame(kiln::SpriteFrame* spriteFrame) override;
    bool initWithSpriteFrameName(const std::string& spriteFrameName) override;
    bool initWithFile(const std::string& filename) override;
    bool initWithFile(const std::string& filename, const kiln::Rect& rect) override;
    bool initWithFile(const char* filename) { return initWithFile(std::string(filename ? filename : "")); }
    bool initWithFile(const char* filename, const kiln::Rect& rect)
    {
        return initWithFile(std::string(filename ? filename : ""), rect);
    }
    bool initWithSpriteFrameName(const char* name)
    {
        return initWithSpriteFrameName(std::string(name ? name : ""));
    }

    // Shows `userId`'s picture in a box of `contentSize`: clears the picture, scale 1,
    // then requests the photo.
    void setUser(const std::string& userId, const kiln::Size& contentSize);
    void setUserId(const std::string& userId) { this->userId = userId; }
    const std::string& getUserId() const { return userId; }
    void requestPhoto();

    void setOnFinished(std::function<void(bool failed)> callback) { onFinished = std::move(callback); }
    void setOnSuccess(std::function<void()> callback) { onSuccess = std::move(callback); }
    void setOnError(std::function<void(const Error&)> callback) { onError = std::move(callback); }

    // Replaces the picture by the image at `path`, scaled so the sprite keeps its size
    // on screen. False (nothing changes) when the file gives no texture or the texture
    // is the one already shown.
    bool setTextureFromFileKeepingSize(const std::string& path);

    unsigned getPixelSize() const { return pixelSize; }
    const std::string& getPhotoPath() const { return photoPath; }
    bool isPlaceholderShown() const { return placeholderShown; }
    const Petition& getRequest() const { return request; }

    void onNodeLoaded(kiln::Node*, kiln::kilnbuilder::NodeLoader*) override { }

protected:
    KLCorvaneLoginUserSprite();

private:
    void showPhoto(const std::string& path);
    void showPlaceholder(const std::string& path);
    void applyPhoto();
    void finish(const Error& error);
    void cancelLoad(kiln::TextureCache::AsyncHandle& handle);

    std::string userId;
    unsigned pixelSize = 0;
    std::function<void(bool)> onFinished;
    std::function<void()> onSuccess;
    std::function<void(const Error&)> onError;
    Petition request = Petition::none();
    std::string photoPath;
    bool placeholderShown = false;
    kiln::TextureCache::AsyncHandle photoLoad;
    kiln::TextureCache::AsyncHandle placeholderLoad;
    // Answers of replaced requests are dropped: each carries the generation it was for.
    uint64_t generation = 0;
    std::shared_ptr<KLCorvaneLoginUserSprite*> self;
};

} // namespace ostrel
