#include "ostrel/avatars/UserAvatar.h"

#include "ostrel/util/AttrValue.h"
#include "ostrel/util/Log.h"
#include "ostrel/view/KLDownloadedSprite.h"

#include "kiln/2d/Sprite.h"

namespace ostrel {

namespace {
constexpr float kAvatarSize = 200.0f;
}

UserAvatar* UserAvatar::create(AvatarsManager* manager, int64_t visitVavaId)
{
    auto* node = new UserAvatar(manager, visitVavaId);
    if (!node->kiln::Node::init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

UserAvatar::UserAvatar(AvatarsManager* manager_, int64_t visitVavaId_)
    : manager(manager_)
    , visitVavaId(visitVavaId_)
{
}

UserAvatar::~UserAvatar()
{
    avatarPetition.cancel();
    imagePetition.cancel();
    placeholderPetition.cancel();
    setPicture(nullptr);
    callback = nullptr;
}

bool UserAvatar::init(int64_t userId, const AvatarImage& placeholder, Callback callback_)
{
    callback = std::move(callback_);
    setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    setContentSize(kiln::Size(kAvatarSize, kAvatarSize));
    applyImage(placeholder);
    if (userId == visitVavaId) {
        showPicture(kVavaFace, false);
        return true;
    }
    if (!manager)
        return true;
    avatarPetition = manager->requestAvatar(userId, [this](Petition&, int32_t avatarId) {
        const auto& configured = manager->getConfiguredAvatars();
        const auto found = configured.find(avatarId);
        if (found == configured.end()) {
            if (callback)
                callback(this, false);
            return;
        }
        applyImage(found->second);
    });
    return true;
}

void UserAvatar::applyImage(const AvatarImage& image)
{
    if (image.type == "remote")
        showPicture(image.source.getValue("url").toString(), true);
    else if (image.type == "local" || image.type == "animated")
        showPicture(image.source.getValue("path").toString(), false);
}

void UserAvatar::showPicture(const std::string& source, bool remote)
{
    if (source.empty())
        return;
    pictureSource = source;
    if (remote) {
        auto* sprite = KLDownloadedSprite::createWithImage(
            source, getContentSize(),
            [this] {
                if (callback)
                    callback(this, true);
            },
            [this] {
                if (callback)
                    callback(this, false);
            });
        setPicture(sprite);
        return;
    }
    kiln::Sprite* sprite = kiln::Sprite::create(source);
    if (!sprite)
        OSTREL_LOG_WARNING("avatar picture %s could not be loaded", source.c_str());
    setPicture(sprite);
    if (callback)
        callback(this, sprite != nullptr);
}

void UserAvatar::setPicture(kiln::Node* node)
{
    if (picture) {
        picture->removeFromParent();
        picture->release();
    }
    picture = node;
    if (!picture)
        return;
    picture->retain();
    picture->setPosition(kAvatarSize / 2, kAvatarSize / 2);
    addChild(picture);
}

} // namespace ostrel
