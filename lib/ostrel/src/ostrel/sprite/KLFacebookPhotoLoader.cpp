#include "ostrel/sprite/KLFacebookPhotoLoader.h"

#include "ostrel/dispatch/IDispatcher.h"
#include "ostrel/net/HttpResponse.h"

#include "kiln/base/Director.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/TextureCache.h"

namespace ostrel {

void KLFacebookPhotoLoader::onPhotoDownloaded(const HttpResponse& response, const std::string& userId,
    unsigned size, const Petition& petition, Completion completion)
{
    const std::string path = photoPath(userId, size);
    if (path.empty())
        return;
    const auto& body = response.getBody();
    auto* image = new kiln::Image();
    if (body.getSize() == 0 || !image->initWithImageData(body.getBytes(), body.getSize())) {
        image->release();
        return;
    }
    if (isPhotoCached(path))
        writeResponse(response, path);

    auto step = [image, path, userId, petition, completion = std::move(completion)] {
        kiln::Director::getInstance()->getTextureCache()->addImage(image, path);
        if (completion && !petition.isCancelled())
            completion(userId, path, petition);
        image->release();
    };
    if (const auto& dispatcher = getMainDispatcher())
        dispatcher->dispatch(std::move(step));
    else
        step();
}

bool KLFacebookPhotoLoader::isPhotoCached(const std::string& path)
{
    return kiln::Director::getInstance()->getTextureCache()->getTextureForKey(path) != nullptr;
}

} // namespace ostrel
