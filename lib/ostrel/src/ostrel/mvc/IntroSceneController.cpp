#include "ostrel/mvc/IntroSceneController.h"

#include "ostrel/mvc/IntroAnimationAction.h"
#include "ostrel/skeleton/spine/SpineAnimationNode.h"
#include "ostrel/skeleton/spine/SpineAtlas.h"
#include "ostrel/skeleton/spine/SpineModel.h"
#include "ostrel/skeleton/spine/SpineModelReader.h"
#include "ostrel/util/Log.h"

#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/LayerColor.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"
#include "kiln/platform/FileUtils.h"

#include <algorithm>

namespace ostrel {

namespace {

// What the skeleton node reads from for as long as it lives.
struct IntroSkeletonData {
    std::unique_ptr<skeleton::spine::SpineAtlas> atlas;
    std::unique_ptr<skeleton::spine::SpineModel> model;
    std::unique_ptr<skeleton::spine::SpineMixData> mix;
};

} // namespace

IntroSceneController::IntroSceneController(std::string atlasFile, std::string skeletonFile,
    std::string soundFile, const cvmvc::TransitionConfig& popToMarkTransition)
    : _atlasFile(std::move(atlasFile))
    , _skeletonFile(std::move(skeletonFile))
    , _soundFile(std::move(soundFile))
{
    setSceneMarkName(kSceneMark);
    setPopToMarkTransition(popToMarkTransition);
}

IntroSceneController::~IntroSceneController()
{
    // The sequence's last step calls back into this controller.
    if (_scene)
        _scene->stopAllActions();
    if (_skeletonNode)
        _skeletonNode->release();
    if (_scene)
        _scene->release();
}

skeleton::spine::SpineAnimationNode* IntroSceneController::createSkeletonNode()
{
    using namespace skeleton::spine;
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    const std::string atlasPath = files->fullPathForFilename(_atlasFile);
    const std::string skeletonPath = files->fullPathForFilename(_skeletonFile);
    if (atlasPath.empty() || skeletonPath.empty()) {
        OSTREL_LOG_WARNING("[IntroSceneController] intro files not found: %s, %s", _atlasFile.c_str(),
            _skeletonFile.c_str());
        return nullptr;
    }
    auto data = std::make_shared<IntroSkeletonData>();
    std::string error;
    data->atlas = SpineAtlas::load(atlasPath, &error);
    if (data->atlas)
        data->model = SpineModelReader::readFile(skeletonPath, true, 1.0f, &error);
    if (!data->atlas || !data->model) {
        OSTREL_LOG_WARNING("[IntroSceneController] cannot read the intro skeleton: %s", error.c_str());
        return nullptr;
    }
    data->atlas->uploadTextures();
    data->model->resolveAttachments(*data->atlas);
    data->mix = std::make_unique<SpineMixData>(data->model.get());
    SpineAnimationNode* node = SpineAnimationNode::create(data->model.get(), data->mix.get());
    if (node)
        node->setOwner(data);
    return node;
}

void IntroSceneController::load()
{
    kiln::Director* director = kiln::Director::getInstance();
    const kiln::Size visible = director->getVisibleSize();
    _scene = kiln::Scene::create();
    _scene->retain();
    _scene->addChild(kiln::LayerColor::create(_backgroundColor, visible.width, visible.height));

    _skeletonNode = createSkeletonNode();
    if (_skeletonNode) {
        _skeletonNode->retain();
        _skeletonNode->setPosition(visible.width / 2, visible.height / 2);
        _skeletonNode->setVisible(false);
        const kiln::Rect bounds = _skeletonNode->getBoundingBox();
        if (bounds.size.width > 0 && bounds.size.height > 0) {
            const float scale = std::min(kScreenShare * visible.width / bounds.size.width,
                kScreenShare * visible.height / bounds.size.height);
            _skeletonNode->setScaleX(scale);
            _skeletonNode->setScaleY(scale);
        }
        _scene->addChild(_skeletonNode);
    }
    _scene->scheduleUpdate();
    setScene(_scene);
    SceneController::load();
}

void IntroSceneController::viewDidAppear()
{
    SceneController::viewDidAppear();
    kiln::Scene* scene = getScene();
    if (!scene)
        return;
    kiln::CallFunc* finish = kiln::CallFunc::create([this] {
        kiln::Director::getInstance()->setClearColor(kiln::Color4F(0, 0, 0, 1));
        popToSceneMarkOnBack();
    });
    // Nothing to show: straight back to the mark.
    if (!_skeletonNode) {
        scene->runAction(finish);
        return;
    }
    IntroAnimationAction* animation = IntroAnimationAction::create(
        _skeletonNode, kAnimationName, _soundFile, _soundVolume, _soundEnabled);
    kiln::Vector<kiln::FiniteTimeAction*> steps;
    steps.pushBack(kiln::DelayTime::create(_delayBefore));
    if (animation)
        steps.pushBack(animation);
    steps.pushBack(kiln::DelayTime::create(_delayAfter));
    steps.pushBack(finish);
    scene->runAction(kiln::Sequence::create(steps));
}

void IntroSceneController::onBackPressed(bool& handled)
{
    handled = true;
}

} // namespace ostrel
