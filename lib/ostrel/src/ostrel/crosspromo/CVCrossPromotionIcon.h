#pragma once

#include "ostrel/crosspromo/ICVCrossPromotion.h"

#include "kiln/2d/Node.h"

#include <functional>
#include <memory>
#include <string>

namespace ostrel {

// The cross-promotion's HUD icon, 55 x 55 points: a picture, or a skeleton animation when
// the configured icon path is a folder holding a skeleton atlas (its "<name>.atlas" with
// "<name>.skel.bytes" beside it). The first time it enters the screen it tells the
// service that it was shown and starts its animation, which loops "animation". A missing
// picture leaves it empty; a skeleton that cannot be made fails its creation. Main
// thread only.
class CVCrossPromotionIcon : public kiln::Node {
public:
    static constexpr float kSize = 55.0f;
    static constexpr const char* kAnimationName = "animation";

    // Built from the service's configuration; null when that fails.
    static CVCrossPromotionIcon* create(std::shared_ptr<ICVCrossPromotion> service);

    using kiln::Node::init;
    bool initWithConfig(const CVCrossPromotionConfig& config);
    void onEnter() override;

    // The skeleton animation, or null for the picture form.
    kiln::Node* getSkeleton() const { return skeleton; }
    // The picture, or null for the skeleton form and for a missing picture.
    kiln::Node* getPicture() const { return picture; }
    bool wasShown() const { return shown; }

    // The icon path as a folder on the search path, or empty when it is not one.
    static std::string resolveFolder(const std::string& path);

protected:
    CVCrossPromotionIcon() = default;

private:
    bool initSkeleton(const std::string& folder);

    std::shared_ptr<ICVCrossPromotion> service;
    std::function<void()> start;
    kiln::Node* skeleton = nullptr;
    kiln::Node* picture = nullptr;
    bool shown = false;
};

} // namespace ostrel
