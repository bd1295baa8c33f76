#pragma once

// A sprite whose picture is fetched at run time through the framework's asset manager: a
// single image, or a frame of a sprite sheet whose property list comes with it. While it
// waits it can show an activity indicator; once the picture is in place it can fit itself
// into a maximum size and calls the completion callback, or the failure callback. A new
// load replaces a pending one (whose callbacks then never run), and destroying the sprite
// cancels its request. Main thread only.

#include "kiln/2d/Sprite.h"
#include "kiln/editor-support/kilnbuilder/NodeLoaderListener.h"
#include "kiln/editor-support/kilnbuilder/SpriteLoader.h"
#include "ostrel/dispatch/Petition.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kiln::extension {
class CVActivityIndicator;
}

namespace ostrel {

class IAssetManager;

class KLDownloadedSprite : public kiln::Sprite, public kiln::kilnbuilder::NodeLoaderListener {
public:
    using Callback = std::function<void()>;

    static KLDownloadedSprite* create();
    static KLDownloadedSprite* createWithImage(const std::string& url, Callback onLoaded, Callback onFailed);
    static KLDownloadedSprite* createWithImage(
        const std::string& url, const kiln::Size& maxSize, Callback onLoaded, Callback onFailed);
    static KLDownloadedSprite* createWithImage(const std::string& url, const kiln::Size& maxSize,
        float indicatorScale, int indicatorStyle, Callback onLoaded, Callback onFailed);
    static KLDownloadedSprite* createWithSpriteFrame(const std::string& url, const std::string& plistBaseName,
        const std::string& frameName, Callback onLoaded, Callback onFailed);
    static KLDownloadedSprite* createWithSpriteFrame(const std::string& url, const std::string& plistBaseName,
        const std::string& frameName, const kiln::Size& maxSize, Callback onLoaded, Callback onFailed);
    static KLDownloadedSprite* createWithSpriteFrame(const std::string& url, const std::string& plistBaseName,
        const std::string& frameName, const kiln::Size& maxSize, float indicatorScale, int indicatorStyle,
        Callback onLoaded, Callback onFailed);

    // The asset manager the sprites ask; the services record's when none is set.
    static void setAssetManager(std::shared_ptr<IAssetManager> manager);
    static std::shared_ptr<IAssetManager> getAssetManager();

    bool init() override;

    // Loads a single image. A maxSize with both sides above 0 scales the loaded picture
    // to fit inside it.
    void loadImage(const std::string& url, const kiln::Size& maxSize, Callback onLoaded, Callback onFailed);
    void loadImage(const std::string& url, const kiln::Size& maxSize, float indicatorScale,
        int indicatorStyle, Callback onLoaded, Callback onFailed);
    // Loads `url`, then shows frame `frameName` of the sheet "<plistBaseName>.plist" (looked
    // for beside the loaded file first, then on the search path).
    void loadSpriteFrame(const std::string& url, const std::string& plistBaseName,
        const std::string& frameName, const kiln::Size& maxSize, Callback onLoaded, Callback onFailed);
    void loadSpriteFrame(const std::string& url, const std::string& plistBaseName,
        const std::string& frameName, const kiln::Size& maxSize, float indicatorScale, int indicatorStyle,
        Callback onLoaded, Callback onFailed);

    // Shows an indicator of `style` at `scale` over the sprite, unless one is shown or
    // indicators are switched off.
    void showActivityIndicator(float scale, int style);
    void setShowActivityIndicator(bool show) { showIndicator = show; }
    // Cancels the pending request and forgets the fitting size; indicators are allowed again.
    void reset();

    kiln::extension::CVActivityIndicator* getActivityIndicator() const { return activityIndicator; }
    bool isLoaded() const { return loaded; }
    const Petition& getRequest() const { return request; }

    void setAnchorPoint(const kiln::Vec2& anchor) override;
    void setContentSize(const kiln::Size& size) override;
    void setIgnoreAnchorPointForPosition(bool ignore) override;
    void onNodeLoaded(kiln::Node*, kiln::kilnbuilder::NodeLoader*) override { }

protected:
    KLDownloadedSprite() = default;
    ~KLDownloadedSprite() override;

private:
    // Asks the asset manager for `url`; `apply` puts the local file in place.
    void startRequest(const std::string& url, std::function<bool(const std::string& path)> apply);
    bool applyImage(const std::string& path);
    bool applySpriteFrame(
        const std::string& path, const std::string& plistBaseName, const std::string& frameName);
    void finishLoaded();
    void failed();
    void placeIndicator();
    void removeIndicator();

    Petition request;
    kiln::extension::CVActivityIndicator* activityIndicator = nullptr;
    Callback onLoaded;
    Callback onFailed;
    kiln::Size maxSize;
    bool loaded = false;
    bool showIndicator = true;
    // Identifies the current load: answers for an older one are dropped.
    uint64_t loadSerial = 0;
};

// Creates KLDownloadedSprite nodes; the properties are a sprite's.
class KLDownloadedSpriteLoader : public kiln::kilnbuilder::SpriteLoader {
public:
    static KLDownloadedSpriteLoader* loader();

protected:
    kiln::Node* createNode(kiln::Node* parent, kiln::kilnbuilder::KLBReader* reader) override;
};

// A new sprite anchored at its centre, added at the centre of `parent`, loading `url` to
// fit the parent's content size. Mode 2 shows no indicator; any other mode shows one of
// style `mode`, scaled to fit the parent (never above 1).
KLDownloadedSprite* createDownloadedSpriteIn(const std::string& url, kiln::Node* parent, int mode,
    KLDownloadedSprite::Callback onLoaded, KLDownloadedSprite::Callback onFailed);
// As above without fitting the picture; the indicator (modes other than 2) is of style
// `mode` at `indicatorScale`.
KLDownloadedSprite* createDownloadedSpriteForUrlIn(const std::string& url, kiln::Node* parent, int mode,
    float indicatorScale, KLDownloadedSprite::Callback onLoaded, KLDownloadedSprite::Callback onFailed);
// A sprite-sheet frame fitted to the parent's content size, indicator as in
// createDownloadedSpriteIn.
KLDownloadedSprite* createDownloadedFrameSpriteIn(const std::string& url, const std::string& plistBaseName,
    const std::string& frameName, kiln::Node* parent, int mode, KLDownloadedSprite::Callback onLoaded,
    KLDownloadedSprite::Callback onFailed);

} // namespace ostrel
