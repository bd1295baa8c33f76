#pragma once

// A GraphicScene running on the director of the shared GL fixture, as the game's map
// states set it up: update mode 1, a background layer, a map node with isometric factors
// 27 x 13.5, and a map whose delegate records what it is told. Touches go through the GL
// view in window coordinates (origin top left), which is what gridToWorld answers.

#include "kiln/extensions/GlDirectorFixture.h"
#include "ostrel/isomap/GraphicScene.h"
#include "ostrel/isomap/IsoNode.h"
#include "ostrel/isomap/Map.h"
#include "ostrel/state/MapInteractionDelegate.h"

#include "kiln/2d/Layer.h"
#include "kiln/2d/Node.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventMouse.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace ostrel::test {

inline std::string pointText(const kiln::Vec2& p)
{
    return std::to_string(std::lround(p.x)) + "," + std::to_string(std::lround(p.y));
}

// Records every event with the node's identifier; `handled` lists event names it answers
// true to.
class RecordingDelegate : public MapInteractionDelegate {
public:
    explicit RecordingDelegate(std::vector<std::string>& log_)
        : log(log_)
    {
    }
    bool onTap(IsoNode* node, const kiln::Vec2& p) override { return note("tap", node, p); }
    bool onTouchBegan(IsoNode* node, const kiln::Vec2& p) override { return note("began", node, p); }
    bool onTouchEndedAfterPan(IsoNode* node, const kiln::Vec2& p) override
    {
        return note("afterPan", node, p);
    }
    bool onDragBegan(IsoNode* node, const kiln::Vec2& p) override { return note("dragBegan", node, p); }
    bool onDragMoved(IsoNode* node, const kiln::Vec2& p) override { return note("dragMoved", node, p); }
    bool onDragEnded(IsoNode* node, const kiln::Vec2& p) override { return note("dragEnded", node, p); }
    bool onTapPriority(IsoNode* node, const kiln::Vec2& p) override { return note("priority", node, p); }
    bool onEmptyTileTapped(const kiln::Vec2& tile) override
    {
        log.push_back("empty " + pointText(tile));
        return false;
    }
    void onZoomChanged(float scale) override { zooms.push_back(scale); }

    std::vector<std::string> handled;
    std::vector<float> zooms;

private:
    bool note(const std::string& what, IsoNode* node, const kiln::Vec2& p)
    {
        log.push_back(what + " " + std::to_string(node->getIdentifier()) + " " + pointText(p));
        for (const std::string& name : handled)
            if (name == what)
                return true;
        return false;
    }
    std::vector<std::string>& log;
};

class MapSceneFixture : public kiln::test::GlDirectorFixture {
protected:
    void SetUp() override
    {
        GlDirectorFixture::SetUp();
        scene = GraphicScene::create(1);
        ASSERT_TRUE(scene->init(kiln::Layer::create()));
        kiln::Director::getInstance()->runWithScene(scene);
        mapNode = kiln::Node::create();
        mapNode->setPosition(160, 220);
        scene->setMapNode(27, 13.5f, 0.5f, 2.0f, -1000, -1000, 1000, 1000, mapNode);
        map = Map::create(10, 10, scene, &mapDelegate);
        ASSERT_TRUE(map);
        frame(0);
    }
    void TearDown() override
    {
        map.reset();
        GlDirectorFixture::TearDown();
    }

    // A node of the given footprint with a 54 x 27 view; identifier and key as given.
    IsoNode* addNode(uint32_t id, float x, float y, float width = 1, float length = 1, uint32_t key = 1,
        bool front = false)
    {
        auto node = std::make_unique<IsoNode>(x, y, width, length, key, id);
        kiln::Node* view = kiln::Node::create();
        view->setContentSize(kiln::Size(54, 27));
        view->setAnchorPoint(kiln::Vec2(0.5f, 0.0f));
        node->setView(view);
        return map->addNode(std::move(node), front);
    }
    // The window point (origin top left) over the middle of tile (x, y).
    kiln::Vec2 tileCentre(int x, int y) const
    {
        return scene->gridToWorld(kiln::Vec2(static_cast<float>(x) - 0.5f, static_cast<float>(y) - 0.5f));
    }
    void tapTile(int x, int y)
    {
        const kiln::Vec2 p = tileCentre(x, y);
        touchBegin(p.x, p.y);
        touchEnd(p.x, p.y);
    }
    void wheel(const kiln::Vec2& windowPoint, float amount)
    {
        kiln::EventMouse event(kiln::EventMouse::MouseEventType::MOUSE_SCROLL);
        event.setScrollData(0, amount);
        event.setCursorPosition(windowPoint.x, windowPoint.y);
        kiln::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    }
    // Both fingers (ids 0 and 1) in one event: 0 began, 1 moved, 2 ended.
    void twoFingers(int phase, const kiln::Vec2& a, const kiln::Vec2& b)
    {
        intptr_t ids[2] = { 0, 1 };
        float xs[2] = { a.x, b.x };
        float ys[2] = { a.y, b.y };
        if (phase == 0)
            view->handleTouchesBegin(2, ids, xs, ys);
        else if (phase == 1)
            view->handleTouchesMove(2, ids, xs, ys);
        else
            view->handleTouchesEnd(2, ids, xs, ys);
    }

    std::vector<std::string> log;
    RecordingDelegate mapDelegate { log };
    GraphicScene* scene = nullptr;
    kiln::Node* mapNode = nullptr;
    std::unique_ptr<Map> map;
};

} // namespace ostrel::test
