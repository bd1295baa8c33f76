#include "ostrel/isomap/GraphicScene.h"

#include "ostrel/dispatch/KLFuncUpdate.h"
#include "ostrel/isomap/IsoNode.h"
#include "ostrel/isomap/Map.h"
#include "ostrel/isomap/TouchMaskCache.h"
#include "ostrel/state/MapInteractionDelegate.h"
#include "ostrel/view/NodePlacement.h"

#include "kiln/2d/Layer.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerMouse.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/EventMouse.h"
#include "kiln/base/Scheduler.h"
#include "kiln/base/Touch.h"

#include <algorithm>
#include <cmath>

namespace ostrel {

namespace {

float secondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<float>(to - from).count();
}

} // namespace

GraphicScene* GraphicScene::create(int32_t updateMode)
{
    auto* scene = new GraphicScene(updateMode);
    scene->autorelease();
    return scene;
}

GraphicScene::GraphicScene(int32_t updateMode_)
    : lastMoveTime(kiln::Director::now())
    , updateMode(updateMode_)
    , lastTapTime(kiln::Director::now())
{
    size_t next = 0;
    for (int i = -1; i <= 9; ++i)
        for (int j = i - 1; j <= i + 1; ++j)
            neighbourOffsets[next++] = kiln::Vec2(static_cast<float>(i), static_cast<float>(j));
    if (updateMode == 1) {
        updateCallback = new KLFuncUpdate();
        updateCallback->setFunction([this](float dt) { update(dt); });
    }
}

GraphicScene::~GraphicScene()
{
    removeListeners();
    clearTouches();
    if (updateCallback) {
        _scheduler->unscheduleUpdate(updateCallback);
        updateCallback->release();
        updateCallback = nullptr;
    }
}

bool GraphicScene::init(kiln::Layer* layer)
{
    if (!kiln::Scene::init())
        return false;
    if (layer) {
        backgroundLayer = layer;
        addChild(layer);
    }
    return true;
}

// ---- lifecycle ----

void GraphicScene::onEnter()
{
    kiln::Scene::onEnter();
    addListeners();
    if (updateMode == 0)
        scheduleUpdate();
    else if (updateCallback)
        _scheduler->scheduleUpdate(updateCallback, updateCallback->getPriority(), updateCallback->isPaused());
}

void GraphicScene::onExit()
{
    removeListeners();
    if (updateMode == 0)
        unscheduleUpdate();
    else if (updateCallback)
        _scheduler->unscheduleUpdate(updateCallback);
    kiln::Scene::onExit();
    clearTouches();
}

void GraphicScene::addListeners()
{
    if (!touchListener) {
        touchListener = kiln::EventListenerTouchAllAtOnce::create();
        touchListener->retain();
        touchListener->onTouchesBegan
            = [this](const std::vector<kiln::Touch*>& t, kiln::Event*) { onTouchesBegan(t); };
        touchListener->onTouchesMoved
            = [this](const std::vector<kiln::Touch*>& t, kiln::Event*) { onTouchesMoved(t); };
        touchListener->onTouchesEnded
            = [this](const std::vector<kiln::Touch*>& t, kiln::Event*) { onTouchesEnded(t); };
        touchListener->onTouchesCancelled
            = [this](const std::vector<kiln::Touch*>& t, kiln::Event*) { onTouchesCancelled(t); };
        _eventDispatcher->addEventListenerWithSceneGraphPriority(touchListener, this);
    }
    if (!mouseListener) {
        mouseListener = kiln::EventListenerMouse::create();
        mouseListener->retain();
        mouseListener->onMouseScroll
            = [this](kiln::EventMouse* event) { zoomBy(event->getScrollY(), event->getLocation()); };
        _eventDispatcher->addEventListenerWithSceneGraphPriority(mouseListener, this);
    }
}

void GraphicScene::removeListeners()
{
    if (touchListener) {
        _eventDispatcher->removeEventListener(touchListener);
        touchListener->release();
        touchListener = nullptr;
    }
    if (mouseListener) {
        _eventDispatcher->removeEventListener(mouseListener);
        mouseListener->release();
        mouseListener = nullptr;
    }
}

void GraphicScene::clearTouches()
{
    for (kiln::Touch* touch : activeTouches)
        touch->release();
    activeTouches.clear();
}

void GraphicScene::removeActiveTouch(kiln::Touch* touch)
{
    const auto found = std::find(activeTouches.begin(), activeTouches.end(), touch);
    if (found == activeTouches.end())
        return;
    (*found)->release();
    activeTouches.erase(found);
}

void GraphicScene::forgetNode(const IsoNode* node)
{
    for (auto entry = touchedNodes.begin(); entry != touchedNodes.end();) {
        if (entry->second == node)
            entry = touchedNodes.erase(entry);
        else
            ++entry;
    }
    if (draggedNode == node) {
        draggedNode = nullptr;
        dragging = false;
    }
}

void GraphicScene::tearDownMap(const Map* owner)
{
    if (map != owner)
        return;
    if (nodeLayer)
        nodeLayer->removeAllChildrenWithCleanup(true);
    if (updateMode == 0)
        unscheduleUpdate();
    if (updateCallback) {
        _scheduler->unscheduleUpdate(updateCallback);
        updateCallback->release();
        updateCallback = nullptr;
    }
    removeListeners();
    hitMasks.reset();
    clearTouches();
    touchedNodes.clear();
    dragging = false;
    draggedNode = nullptr;
    map = nullptr;
}

// ---- projection and camera ----

void GraphicScene::setMapNode(float isoScaleX_, float isoScaleY_, float minZoom_, float maxZoom_,
    float boundsLeft_, float boundsBottom_, float boundsRight_, float boundsTop_, kiln::Node* mapNode_)
{
    if (mapNode_ != mapNode) {
        if (mapNode)
            mapNode->removeFromParentAndCleanup(true);
        mapNode = mapNode_;
        nodeLayer = nullptr;
        if (mapNode) {
            addChild(mapNode);
            nodeLayer = kiln::Layer::create();
            mapNode->addChild(nodeLayer);
        }
    }
    isoScaleX = isoScaleX_;
    isoScaleY = isoScaleY_;
    minZoom = minZoom_;
    maxZoom = maxZoom_;
    boundsLeft = boundsLeft_;
    boundsBottom = boundsBottom_;
    boundsRight = boundsRight_;
    boundsTop = boundsTop_;
}

kiln::Vec2 GraphicScene::gridToMap(const kiln::Vec2& grid) const
{
    return kiln::Vec2((grid.x - grid.y) * isoScaleX, -(grid.x + grid.y) * isoScaleY);
}

kiln::Vec2 GraphicScene::gridToWorld(const kiln::Vec2& grid) const
{
    const kiln::Vec2 point = gridToMap(grid);
    return kiln::Director::getInstance()->convertToUI(mapNode ? mapNode->convertToWorldSpace(point) : point);
}

kiln::Vec2 GraphicScene::mapToGrid(const kiln::Vec2& point) const
{
    const float a = -point.y / isoScaleY;
    const float b = (a - point.x / isoScaleX) * 0.5f;
    return kiln::Vec2(std::ceil(a - b), std::ceil(b));
}

kiln::Vec2 GraphicScene::getCenterTile() const
{
    const kiln::Size& size = getContentSize();
    const kiln::Vec2 world
        = kiln::Director::getInstance()->convertToGL(kiln::Vec2(size.width / 2, size.height / 2));
    return mapToGrid(mapNode ? mapNode->convertToNodeSpace(world) : world);
}

kiln::Vec2 GraphicScene::tileAt(const kiln::Vec2& world) const
{
    return mapToGrid(mapNode ? mapNode->convertToNodeSpace(world) : world);
}

void GraphicScene::moveBy(const kiln::Vec2& delta)
{
    if (!mapNode)
        return;
    mapNode->setPosition(mapNode->getPosition() + delta);
    if (freeCamera)
        return;
    const kiln::Vec2 low = convertPointBetweenNodes(mapNode, this, kiln::Vec2(boundsLeft, boundsBottom));
    const kiln::Vec2 high = convertPointBetweenNodes(mapNode, this, kiln::Vec2(boundsRight, boundsTop));
    const kiln::Size& size = getContentSize();
    const auto shiftFor = [](float lowEdge, float highEdge, float extent) {
        if (highEdge - lowEdge > extent) {
            if (lowEdge > 0)
                return -lowEdge;
            if (highEdge < extent)
                return extent - highEdge;
            return 0.0f;
        }
        return extent / 2 - (lowEdge + highEdge) / 2;
    };
    const kiln::Vec2 shift(shiftFor(low.x, high.x, size.width), shiftFor(low.y, high.y, size.height));
    if (!shift.isZero())
        mapNode->setPosition(mapNode->getPosition() + shift);
}

void GraphicScene::setZoom(float scale, const kiln::Vec2& anchor)
{
    if (!mapNode)
        return;
    const float clamped
        = freeCamera ? std::max(scale, 0.01f) : std::clamp(scale, minZoom, std::max(minZoom, maxZoom));
    const kiln::Vec2 before = mapNode->convertToNodeSpace(anchor);
    mapNode->setScale(clamped);
    const kiln::Vec2 after = mapNode->convertToNodeSpace(anchor);
    moveBy((after - before) * clamped);
    // Listeners may remove themselves while they are told: call a copy.
    const auto listeners = zoomListeners;
    for (const auto& [owner, callback] : listeners)
        if (callback)
            callback(clamped);
    if (map && map->getDelegate())
        map->getDelegate()->onZoomChanged(clamped);
}

void GraphicScene::zoomBy(float amount, const kiln::Vec2& anchor)
{
    if (!mapNode)
        return;
    setZoom(mapNode->getScale() + (freeCamera ? 0.01f : 0.04f) * amount, anchor);
}

void GraphicScene::onDoubleTap()
{
    if (map)
        map->onDoubleTap();
}

void GraphicScene::addZoomListener(const void* owner, std::function<void(float)> callback)
{
    zoomListeners[owner] = std::move(callback);
}

void GraphicScene::removeZoomListener(const void* owner)
{
    zoomListeners.erase(owner);
}

void GraphicScene::setHitMasks(std::unique_ptr<TouchMaskCache> masks)
{
    hitMasks = std::move(masks);
}

// ---- frame ----

void GraphicScene::update(float dt)
{
    if (!map)
        return;
    if (gliding) {
        glideElapsed += dt;
        const float progress = std::min(std::max(glideElapsed * 2.0f, 0.0f), 1.0f);
        moveBy(glideVelocity * (1.0f - progress));
        if (glideElapsed > kGlideDuration)
            gliding = false;
    }
    map->update(dt);
}

// ---- touches ----

bool GraphicScene::hitsMask(IsoNode* node, const kiln::Vec2& world) const
{
    kiln::Node* view = node->getView();
    if (!view || !view->isVisible() || !view->getParent())
        return false;
    if (!view->getBoundingBox().containsPoint(view->getParent()->convertToNodeSpace(world)))
        return false;
    const TouchMask* mask = hitMasks->getMask(node->getKey());
    if (!mask)
        return false;
    const kiln::Vec2 local = view->convertToNodeSpace(world);
    return mask->containsPoint(std::floor(local.x), std::floor(local.y));
}

IsoNode* GraphicScene::findTouchedNode(const kiln::Vec2& world) const
{
    const kiln::Vec2 tile = tileAt(world);
    const int32_t tx = static_cast<int32_t>(tile.x);
    const int32_t ty = static_cast<int32_t>(tile.y);
    if (!hitMasks) {
        for (IsoNode* node : map->getNodesAt(tx, ty))
            if (!node->onTouchBegan(tile))
                return node;
        return nullptr;
    }
    std::vector<IsoNode*> candidates;
    const auto consider = [&](IsoNode* node) {
        if (std::find(candidates.begin(), candidates.end(), node) == candidates.end()
            && hitsMask(node, world))
            candidates.push_back(node);
    };
    for (IsoNode* node : map->getNodesAt(tx, ty))
        consider(node);
    for (const kiln::Vec2& offset : neighbourOffsets)
        for (IsoNode* node :
            map->getNodesAt(tx + static_cast<int32_t>(offset.x), ty + static_cast<int32_t>(offset.y)))
            consider(node);
    if (candidates.empty())
        for (IsoNode* node : map->getFallbackNodes())
            consider(node);
    // The view drawn on top first; nodes without a view before all.
    std::stable_sort(candidates.begin(), candidates.end(), [](const IsoNode* a, const IsoNode* b) {
        if (!a->getView() || !b->getView())
            return !a->getView() && b->getView();
        return a->getView()->getLocalZOrder() > b->getView()->getLocalZOrder();
    });
    for (IsoNode* node : candidates)
        if (!node->onTouchBegan(tile))
            return node;
    return nullptr;
}

void GraphicScene::onTouchesBegan(const std::vector<kiln::Touch*>& touches)
{
    for (kiln::Touch* touch : touches) {
        if (map) {
            if (IsoNode* node = findTouchedNode(touch->getLocation()))
                touchedNodes[touch->getID()] = node;
        }
        if (std::find(activeTouches.begin(), activeTouches.end(), touch) == activeTouches.end()) {
            touch->retain();
            activeTouches.push_back(touch);
        }
    }
    moved = false;
    glideVelocity = kiln::Vec2::ZERO;
}

void GraphicScene::onTouchesMoved(const std::vector<kiln::Touch*>& touches)
{
    if (!map || touches.empty())
        return;
    moved = true;
    if (activeTouches.size() == 1) {
        kiln::Touch* touch = activeTouches.front();
        if (!dragging) {
            const kiln::Vec2 start = tileAt(touch->getStartLocation());
            // A copy: a node's answer may change the tile's list.
            const std::vector<IsoNode*> candidates
                = map->getNodesAt(static_cast<int32_t>(start.x), static_cast<int32_t>(start.y));
            for (IsoNode* node : candidates) {
                if (node->onDragBegan(start)) {
                    dragging = true;
                    draggedNode = node;
                    break;
                }
            }
        }
        if (dragging && draggedNode) {
            draggedNode->onDragMoved(tileAt(touch->getLocation()));
        } else if (panEnabled) {
            const kiln::Vec2 step = touch->getLocation() - touch->getPreviousLocation();
            moveBy(step);
            moveSamples[static_cast<size_t>(moveSampleIndex)] = step;
            moveSampleIndex = (moveSampleIndex + 1) % static_cast<int>(moveSamples.size());
            lastMoveTime = kiln::Director::now();
        }
        return;
    }
    if (activeTouches.size() < 2 || !mapNode)
        return;
    kiln::Touch* first = activeTouches[0];
    kiln::Touch* second = activeTouches[1];
    const float previousDistance = first->getPreviousLocation().distance(second->getPreviousLocation());
    const kiln::Vec2 previousMid = (first->getPreviousLocation() + second->getPreviousLocation()) * 0.5f;
    const kiln::Vec2 currentMid = (first->getLocation() + second->getLocation()) * 0.5f;
    if (previousDistance > 0) {
        const float distance = first->getLocation().distance(second->getLocation());
        setZoom(mapNode->getScale() * (distance / previousDistance), currentMid);
    }
    moveBy(currentMid - previousMid);
}

void GraphicScene::onTouchesEnded(const std::vector<kiln::Touch*>& touches)
{
    if (!map) {
        for (kiln::Touch* touch : touches) {
            touchedNodes.erase(touch->getID());
            removeActiveTouch(touch);
        }
        return;
    }
    const bool single = activeTouches.size() == 1;
    const TimePoint now = kiln::Director::now();
    if (panEnabled && single) {
        if (secondsBetween(lastMoveTime, now) < kGlideWindow) {
            kiln::Vec2 sum;
            for (kiln::Vec2& sample : moveSamples) {
                sum += sample;
                sample = kiln::Vec2::ZERO;
            }
            glideVelocity = sum * 0.2f;
            glideElapsed = 0.0f;
            gliding = true;
        }
        if (doubleTapInterval > 0) {
            if (secondsBetween(lastTapTime, now) <= doubleTapInterval)
                onDoubleTap();
            else
                lastTapTime = now;
        }
    }
    for (kiln::Touch* touch : touches) {
        const kiln::Vec2 tile = tileAt(touch->getLocation());
        const auto entry = touchedNodes.find(touch->getID());
        if (entry != touchedNodes.end()) {
            IsoNode* node = entry->second;
            touchedNodes.erase(entry);
            if (moved && panEnabled)
                node->onTouchEndedAfterPan(tile);
            else if (!node->onTapPriority(tile))
                node->onTap(tile);
        } else if (single && !moved && map && map->getDelegate()) {
            map->getDelegate()->onEmptyTileTapped(tile);
        }
        if (dragging && single && draggedNode && map)
            draggedNode->onDragEnded(tile);
    }
    for (kiln::Touch* touch : touches)
        removeActiveTouch(touch);
    dragging = false;
    draggedNode = nullptr;
}

void GraphicScene::onTouchesCancelled(const std::vector<kiln::Touch*>& touches)
{
    for (kiln::Touch* touch : touches) {
        touchedNodes.erase(touch->getID());
        removeActiveTouch(touch);
    }
}

} // namespace ostrel
