#include "ostrel/crosspromo/CVCrossPromotionIcon.h"

#include "ostrel/skeleton/adapter/SpineSkeletonData.h"
#include "ostrel/skeleton/spine/SpineAnimationNode.h"
#include "ostrel/view/NodePlacement.h"

#include "kiln/2d/Sprite.h"
#include "kiln/base/Log.h"
#include "kiln/platform/FileUtils.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace ostrel {

namespace {

constexpr const char* kAtlasSuffix = ".atlas";
constexpr const char* kSkeletonSuffix = ".skel.bytes";

bool isFolder(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// The folder's skeleton files without their suffixes ("folder/name"), or empty when no
// file of the folder has "atlas" in its name. The first such name in order is taken.
std::string findSkeletonBase(const std::string& folder)
{
    std::error_code error;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.find("atlas") != std::string::npos)
            names.push_back(name);
    }
    if (names.empty())
        return {};
    std::sort(names.begin(), names.end());
    std::string base = names.front();
    const std::string suffix = kAtlasSuffix;
    if (base.size() > suffix.size() && base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0)
        base.resize(base.size() - suffix.size());
    return (std::filesystem::path(folder) / base).string();
}

} // namespace

CVCrossPromotionIcon* CVCrossPromotionIcon::create(std::shared_ptr<ICVCrossPromotion> service)
{
    auto* icon = new CVCrossPromotionIcon();
    icon->service = std::move(service);
    if (!icon->service || !icon->initWithConfig(icon->service->getViewConfig())) {
        delete icon;
        return nullptr;
    }
    icon->autorelease();
    return icon;
}

std::string CVCrossPromotionIcon::resolveFolder(const std::string& path)
{
    if (path.empty())
        return {};
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    if (files->isAbsolutePath(path))
        return isFolder(path) ? path : std::string();
    for (const std::string& searchPath : files->getSearchPaths()) {
        const std::filesystem::path candidate = std::filesystem::path(searchPath) / path;
        if (isFolder(candidate))
            return candidate.string();
    }
    return {};
}

bool CVCrossPromotionIcon::initWithConfig(const CVCrossPromotionConfig& config)
{
    if (!kiln::Node::init())
        return false;
    setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    setContentSize(kiln::Size(kSize, kSize));
    setVisible(true);

    const std::string folder = resolveFolder(config.iconPath);
    if (!folder.empty() && !findSkeletonBase(folder).empty())
        return initSkeleton(folder);

    if (!config.iconPath.empty()) {
        if (kiln::Sprite* sprite = kiln::Sprite::create(config.iconPath)) {
            addChildScaledToFit(sprite, this, SCALE_FIT);
            picture = sprite;
        }
    }
    start = [] {};
    return true;
}

bool CVCrossPromotionIcon::initSkeleton(const std::string& folder)
{
    const std::string base = findSkeletonBase(folder);
    std::string error;
    std::shared_ptr<skeleton::adapter::SpineSkeletonData> data
        = skeleton::adapter::loadSpineFiles(base + kAtlasSuffix, base + kSkeletonSuffix, true, 1.0f, &error);
    skeleton::spine::SpineAnimationNode* node = data ? skeleton::adapter::createSpineNode(data) : nullptr;
    if (!node) {
        kiln::log("CVCrossPromotionIcon: no skeleton from %s: %s", base.c_str(), error.c_str());
        return false;
    }
    node->setVisible(false);
    const kiln::Rect bounds = node->getBoundingBox();
    if (bounds.size.width > 0 && bounds.size.height > 0)
        node->setScale(std::min(kSize / bounds.size.width, kSize / bounds.size.height));
    node->setPosition(kiln::Vec2(kSize / 2, kSize / 2));
    addChild(node);
    skeleton = node;
    start = [node] {
        node->setAnimation(0, kAnimationName, true);
        node->setVisible(true);
    };
    return true;
}

void CVCrossPromotionIcon::onEnter()
{
    kiln::Node::onEnter();
    if (shown)
        return;
    shown = true;
    if (service)
        service->onIconShown();
    if (start)
        start();
}

} // namespace ostrel
