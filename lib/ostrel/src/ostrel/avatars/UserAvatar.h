#pragma once

#include "ostrel/avatars/AvatarsManager.h"
#include "ostrel/dispatch/Petition.h"

#include "kiln/2d/Node.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ostrel {

// Shows the avatar picture of any user in a 200 × 200 box: the mentor's face for the
// visiting mentor's user, otherwise the configured picture of the avatar the avatars
// manager answers. Main thread: the manager's answers must arrive on it (the HTTP
// client's callback dispatcher is the main one in the game). The manager is not owned
// and must outlive the node's pending request (destroying the node cancels it).
class UserAvatar : public kiln::Node {
public:
    static constexpr int64_t kDefaultVisitVavaId = 100000030;
    static constexpr const char* kVavaFace = "Graphics/Mentors/gr-vava-face.png";
    // Told whether a picture could be shown.
    using Callback = std::function<void(UserAvatar*, bool)>;

    static UserAvatar* create(AvatarsManager* manager, int64_t visitVavaId = kDefaultVisitVavaId);
    ~UserAvatar() override;

    // Stores the callback, sets the anchor (0.5, 0.5) and the 200 × 200 size, shows the
    // given placeholder image, then the user's picture.
    bool init(int64_t userId, const AvatarImage& placeholder, Callback callback);

    // The path or address of the picture shown last ("" for none).
    const std::string& getPictureSource() const { return pictureSource; }
    kiln::Node* getPicture() const { return picture; }
    bool isWaitingForAvatar() const { return avatarPetition.isPending(); }

private:
    UserAvatar(AvatarsManager* manager, int64_t visitVavaId);
    void applyImage(const AvatarImage& image);
    void showPicture(const std::string& source, bool remote);
    void setPicture(kiln::Node* node);

    AvatarsManager* manager;
    int64_t visitVavaId;
    Callback callback;
    kiln::Node* picture = nullptr;
    std::string pictureSource;
    ScopedPetition avatarPetition;
    ScopedPetition imagePetition;
    ScopedPetition placeholderPetition;
};

} // namespace ostrel
