#pragma once

#include "ostrel/dispatch/Petition.h"

#include <functional>
#include <memory>
#include <string>

namespace ostrel {

class HttpResponse;
class IDispatcher;

// What the social network's photo download hands its pictures to: the engine side that
// turns downloaded bytes into textures and tells whether a picture is already there.
class IFacebookPhotoLoader {
public:
    // (user id, local path of the picture, petition of the download)
    using Completion = std::function<void(const std::string&, const std::string&, const Petition&)>;

    virtual ~IFacebookPhotoLoader() = default;
    virtual void onPhotoDownloaded(const HttpResponse& response, const std::string& userId, unsigned size,
        const Petition& petition, Completion completion)
        = 0;
    virtual bool isPhotoCached(const std::string& path) = 0;
};

// The part of the photo loader that needs no engine: where a user's picture of a given
// size lives on disk, writing a downloaded answer there, and the dispatcher that moves
// work to the main thread. User ids come from the network: only letters, digits, '-'
// and '_' make a path, anything else gives none.
class FacebookPhotoLoader {
public:
    explicit FacebookPhotoLoader(std::string folder);
    virtual ~FacebookPhotoLoader() = default;

    // Empty for a user id that cannot safely name a file.
    std::string photoPath(const std::string& userId, unsigned size) const;
    // Writes the answer's body to `path` (atomically); false when it could not.
    bool writeResponse(const HttpResponse& response, const std::string& path) const;

    void setMainDispatcher(std::shared_ptr<IDispatcher> dispatcher)
    {
        mainDispatcher = std::move(dispatcher);
    }
    const std::shared_ptr<IDispatcher>& getMainDispatcher() const { return mainDispatcher; }

private:
    std::string folder;
    std::shared_ptr<IDispatcher> mainDispatcher;
};

} // namespace ostrel
