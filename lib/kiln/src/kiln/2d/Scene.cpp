#include "kiln/2d/Scene.h"

#include "kiln/base/Director.h"
#include "kiln/renderer/Camera.h"
#include "kiln/renderer/Renderer.h"

#include <algorithm>
#include <cstdio>

namespace kiln {

Scene* Scene::create()
{
    return createAutoreleased(new Scene(), [](Scene* s) { return s->init(); });
}

Scene::Scene()
{
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _cameraOrderDirty = true;
    _defaultCamera = Camera::create();
    addChild(_defaultCamera);
    Camera::setVisitingCamera(nullptr);
}

Scene::~Scene() = default;

bool Scene::init()
{
    setContentSize(_director->getWinSize());
    return true;
}

std::string Scene::getDescription() const
{
    char text[64];
    std::snprintf(text, sizeof(text), "<Scene | tag = %d>", _tag);
    return text;
}

void Scene::removeAllChildren()
{
    if (_defaultCamera) {
        _defaultCamera->retain();
        Node::removeAllChildren();
        addChild(_defaultCamera);
        _defaultCamera->release();
    } else {
        Node::removeAllChildren();
    }
}

const std::vector<Camera*>& Scene::getCameras()
{
    if (_cameraOrderDirty) {
        std::stable_sort(_cameras.begin(), _cameras.end(),
            [](const Camera* a, const Camera* b) { return a->getRenderOrder() < b->getRenderOrder(); });
        _cameraOrderDirty = false;
    }
    return _cameras;
}

void Scene::addCamera(Camera* camera)
{
    if (std::find(_cameras.begin(), _cameras.end(), camera) == _cameras.end()) {
        _cameras.push_back(camera);
        _cameraOrderDirty = true;
    }
}

void Scene::removeCamera(Camera* camera)
{
    auto it = std::find(_cameras.begin(), _cameras.end(), camera);
    if (it != _cameras.end())
        _cameras.erase(it);
}

void Scene::onProjectionChanged()
{
    if (_defaultCamera)
        _defaultCamera->initDefault();
}

void Scene::render(Renderer* renderer, const Mat4& eyeTransform, const Mat4* eyeProjection)
{
    render(renderer, &eyeTransform, eyeProjection, 1);
}

void Scene::render(
    Renderer* renderer, const Mat4* eyeTransforms, const Mat4* eyeProjections, unsigned int count)
{
    const Mat4 transform = getNodeToParentTransform();
    for (Camera* camera : getCameras()) {
        if (!camera->isVisible())
            continue;
        Camera::setVisitingCamera(camera);

        for (unsigned int i = 0; i < count; ++i) {
            if (eyeProjections)
                camera->setAdditionalProjection(
                    eyeProjections[i] * camera->getProjectionMatrix().getInversed());
            if (eyeTransforms)
                camera->setAdditionalTransform(eyeTransforms[i].getInversed());
            _director->pushProjectionMatrix(i);
            _director->loadProjectionMatrix(camera->getViewProjectionMatrix(), i);
        }

        camera->apply();
        camera->clearBackground();
        visit(renderer, transform, 0);
        renderer->render();
        camera->restore();

        for (unsigned int i = 0; i < count; ++i)
            _director->popProjectionMatrix(i);
    }
    Camera::setVisitingCamera(nullptr);
}

} // namespace kiln
