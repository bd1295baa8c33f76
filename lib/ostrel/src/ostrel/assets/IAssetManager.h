#pragma once

#include "ostrel/dispatch/Petition.h"

#include <functional>
#include <string>

namespace ostrel {

// Downloads asset files on demand and keeps them in the data folder.
class IAssetManager {
public:
    using SuccessCallback = std::function<void(Petition&, const std::string& path)>;
    using FailureCallback = std::function<void(Petition&)>;

    virtual ~IAssetManager() = default;
    virtual void cancelAll() = 0;
    virtual Petition download(const std::string& address, SuccessCallback onSuccess,
        FailureCallback onFailure, int priority, bool forceDownload, bool callbackOnMainThread)
        = 0;
    virtual bool isAvailable(const std::string& path) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual bool isPaused() = 0;
};

} // namespace ostrel
