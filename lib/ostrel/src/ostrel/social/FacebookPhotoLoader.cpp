#include "ostrel/social/FacebookPhotoLoader.h"

#include "ostrel/dispatch/IDispatcher.h"
#include "ostrel/net/HttpResponse.h"
#include "ostrel/util/PathUtils.h"

namespace ostrel {

FacebookPhotoLoader::FacebookPhotoLoader(std::string folder_)
    : folder(std::move(folder_))
{
}

std::string FacebookPhotoLoader::photoPath(const std::string& userId, unsigned size) const
{
    if (userId.empty() || userId.size() > 128)
        return {};
    for (char c : userId) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '-' || c == '_';
        if (!safe)
            return {};
    }
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + "photo_" + userId + "_" + std::to_string(size);
}

bool FacebookPhotoLoader::writeResponse(const HttpResponse& response, const std::string& path) const
{
    if (path.empty())
        return false;
    const auto& body = response.getBody();
    return writeFileAtomically(body.getBytes(), body.getSize(), path);
}

} // namespace ostrel
