// Feature views bound to small layouts and sheets written by the test.
#include "../../ostrel/view/ViewTestSupport.h"

#include "features/common/ISoundManager.h"
#include "features/levelup/LevelUpOfferView.h"
#include "features/levelup/LevelUpPopupCellView.h"
#include "features/mazeislands/MazeIslandMapView.h"
#include "features/runnerisland/MissionCellView.h"

#include "ostrel/localization/LocalizationTable.h"
#include "ostrel/view/CVAnimation.h"
#include "ostrel/view/KLSimpleTableView.h"

#include "kiln/2d/Animation.h"
#include "kiln/2d/AnimationFrame.h"
#include "kiln/2d/LabelProtocol.h"
#include "kiln/2d/Scene.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"
#include "kiln/extensions/ControlButton.h"
#include "kiln/extensions/KLLayerTouchSwallow.h"
#include "kiln/platform/TestImages.h"
#include "kiln/renderer/TextureCache.h"

#include <gtest/gtest.h>
#include <png.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace kiln;
using ostrel::test::KlbiBuilder;
using ostrel::test::KlbiDocument;
using ostrel::test::KlbiField;
using ostrel::test::KlbiNode;

std::string solidPng(int width, int height)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 200);
    return kiln_test::encodePng(width, height, PNG_COLOR_TYPE_RGB_ALPHA, rgba);
}

std::string textOf(Node* node)
{
    auto* label = dynamic_cast<LabelProtocol*>(node);
    return label != nullptr ? label->getString() : "<no label>";
}

class RecordingSounds : public ISoundManager {
public:
    int32_t play(const std::string& name, bool loop) override
    {
        played.push_back(name + (loop ? " loop" : ""));
        return static_cast<int32_t>(played.size());
    }
    std::vector<std::string> played;
};

class FeaturePieces : public ostrel::test::ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        scene = runPlainScene();
        auto& table = ostrel::LocalizationTable::defaultInstance();
        table.set("tid_runner_mission_hatch", "Hatch eggs", "");
        table.set("tid_runner_island_claimed", "Claimed", "");
        table.set("tid_runner_island_claim", "Claim", "");
        table.set("tid_runner_island_buy_one_for", "Buy one for %s", "");
    }
    void TearDown() override
    {
        ostrel::LocalizationTable::defaultInstance().clear();
        SpriteFrameCache::destroyInstance();
        ViewFixture::TearDown();
    }

    static KlbiNode member(const std::string& className, const std::string& name)
    {
        return record(className, 0, 2, name);
    }

    // The mission cell's layout: its button with the "claimOrBuy" selector, state nodes,
    // sprites and labels.
    void writeMissionLayout()
    {
        KlbiDocument doc;
        doc.root = record("KLNode");
        doc.root.properties.push_back(KlbiBuilder::size("contentSize", 306, 40));
        KlbiNode button = member("KLControlButton", "claimOrBuyButton");
        button.properties.push_back(KlbiBuilder::raw(
            25, "ccControl", { KlbiField::s("claimOrBuy"), KlbiField::u(2), KlbiField::u(32) }));
        doc.root.children.push_back(button);
        for (const char* name : { "missionCounterNode", "nextMissionTimerNode", "particlePlaceholderNode" })
            doc.root.children.push_back(member("KLNode", name));
        for (const char* name : { "backgroundCompleteSprite", "backgroundSprite",
                 "energyPointsCompleteSprite", "energyPointsSprite", "missionObjectiveTypeIcon",
                 "missionPointsCompleteSprite", "missionPointsSprite" })
            doc.root.children.push_back(member("KLSprite", name));
        for (const char* name : { "energyAmountLabel", "missionObjectiveTypeLabel", "missionProgressLabel" })
            doc.root.children.push_back(member("KLLabelTTF", name));
        writeLayout("KLB/RunnerIsland/Missions/MissionCellView", doc);
    }

    Scene* scene = nullptr;
};

// ---- Runner island mission cell ----

TEST_F(FeaturePieces, MissionCellStatesAndButton)
{
    writeMissionLayout();
    brimvale::test::writeFile(dir.path() / "runner_island/Assets/ic-item-hatch.png", solidPng(4, 4));

    std::vector<int32_t> clicked;
    RunnerMissionCellData open;
    open.missionId = 31;
    open.kind = 0;
    open.energyReward = 25;
    open.completedPoints = 2;
    open.goalPoints = 5;
    open.nextPointPrice = 12;
    open.onClick = [&](int32_t id) { clicked.push_back(id); };
    RunnerMissionCellData done = open;
    done.missionId = 32;
    done.completed = true;
    RunnerMissionCellData claimed = done;
    claimed.missionId = 33;
    claimed.claimed = true;

    auto* list = ostrel::KLSimpleTableView<MissionCellView>::create(Size(306, 120), 0);
    ASSERT_NE(list, nullptr);
    scene->addChild(list);
    list->setData({ open, done, claimed });

    struct Expected {
        std::vector<std::string> shown;
        std::vector<std::string> hidden;
        bool enabled;
        std::string title;
        int32_t style;
    };
    const std::vector<Expected> expected {
        { { "backgroundSprite", "energyPointsSprite", "missionCounterNode", "missionPointsSprite" },
            { "backgroundCompleteSprite", "energyPointsCompleteSprite", "missionPointsCompleteSprite",
                "nextMissionTimerNode" },
            true, "Buy one for 12", -1 },
        { { "backgroundCompleteSprite", "energyPointsCompleteSprite", "missionPointsCompleteSprite",
              "missionPointsSprite" },
            { "backgroundSprite", "energyPointsSprite", "missionCounterNode", "nextMissionTimerNode" }, true,
            "Claim", 14 },
        { { "nextMissionTimerNode" },
            { "backgroundSprite", "energyPointsSprite", "missionCounterNode", "missionPointsSprite",
                "backgroundCompleteSprite", "energyPointsCompleteSprite", "missionPointsCompleteSprite" },
            false, "Claimed", 18 },
    };
    for (size_t row = 0; row < expected.size(); ++row) {
        SCOPED_TRACE(row);
        MissionCellView* cell = list->getCell(static_cast<ssize_t>(row));
        ASSERT_NE(cell, nullptr);
        for (const std::string& name : expected[row].shown)
            EXPECT_TRUE(cell->getNode(name)->isVisible()) << name;
        for (const std::string& name : expected[row].hidden)
            EXPECT_FALSE(cell->getNode(name)->isVisible()) << name;
        auto* button = dynamic_cast<extension::ControlButton*>(cell->getNode("claimOrBuyButton"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isEnabled(), expected[row].enabled);
        EXPECT_EQ(button->getTitleForState(extension::Control::State::NORMAL), expected[row].title);
        EXPECT_EQ(cell->getButtonStyle(), expected[row].style);

        EXPECT_EQ(textOf(cell->getNode("missionObjectiveTypeLabel")), "Hatch eggs");
        EXPECT_EQ(textOf(cell->getNode("energyAmountLabel")), "+25");
        EXPECT_EQ(textOf(cell->getNode("missionProgressLabel")), "2/5");
        auto* icon = dynamic_cast<Sprite*>(cell->getNode("missionObjectiveTypeIcon"));
        ASSERT_NE(icon, nullptr);
        ASSERT_NE(icon->getTexture(), nullptr);
        EXPECT_NE(Director::getInstance()
                      ->getTextureCache()
                      ->getTextureFilePath(icon->getTexture())
                      .find("runner_island/Assets/ic-item-hatch.png"),
            std::string::npos);
    }

    // The button's press goes through the layout's selector to the row's callback.
    dynamic_cast<extension::ControlButton*>(list->getCell(1)->getNode("claimOrBuyButton"))
        ->sendActionsForControlEvents(extension::Control::EventType::TOUCH_UP_INSIDE);
    EXPECT_EQ(clicked, (std::vector<int32_t> { 32 }));

    // A recycled cell takes the new row's state: a kind without a table entry shows no text.
    RunnerMissionCellData odd = open;
    odd.kind = 9;
    list->updateItem(1, odd);
    EXPECT_TRUE(list->getCell(1)->getNode("backgroundSprite")->isVisible());
    EXPECT_EQ(textOf(list->getCell(1)->getNode("missionObjectiveTypeLabel")), "");
}

TEST_F(FeaturePieces, MissionCellWithoutLayoutIsNotCreated)
{
    EXPECT_EQ(MissionCellView::create(), nullptr);
}

// ---- Level-up popup cell ----

TEST_F(FeaturePieces, LevelUpPopupCellShowsTheUnlockItem)
{
    KlbiDocument doc;
    doc.root = record("KLNode");
    KlbiNode holder = member("KLNode", "elementSprPHolder");
    holder.properties.push_back(KlbiBuilder::size("contentSize", 40, 30));
    doc.root.children.push_back(holder);
    for (const char* name : { "newBadge", "moreBadge", "levelUpNode" })
        doc.root.children.push_back(member("KLNode", name));
    for (const char* name : { "descriptionLbl", "numMoreBadge", "oldMaxLVLLabel", "newMaxLVLLabel" })
        doc.root.children.push_back(member("KLLabelTTF", name));
    writeLayout("KLB/Popups/Levels/LevelUpPopupView/LevelUpPopupCellView", doc);
    brimvale::test::writeFile(dir.path() / "Graphics/unlock.png", solidPng(8, 6));

    LevelUpPopupCellView* cell = LevelUpPopupCellView::create();
    ASSERT_NE(cell, nullptr);
    scene->addChild(cell);
    Node* placeholder = cell->getNode("elementSprPHolder");

    LevelUpUnlockItem still;
    still.imagePath = "Graphics/unlock.png";
    still.text = "Farm";
    still.countText = "+2";
    still.more = true;
    still.isNew = true;
    still.imageScale = 0.75f;
    still.level = true;
    still.oldMaxLevelText = "20";
    still.newMaxLevelText = "25";
    cell->setData(still);
    ASSERT_EQ(placeholder->getChildrenCount(), 1u);
    Node* element = placeholder->getChildren().at(0);
    EXPECT_NE(dynamic_cast<Sprite*>(element), nullptr);
    EXPECT_EQ(element->getPosition(), Vec2(20, 15)) << "centred in the placeholder";
    EXPECT_FLOAT_EQ(placeholder->getScale(), 0.75f);
    EXPECT_EQ(textOf(cell->getNode("descriptionLbl")), "Farm");
    EXPECT_EQ(textOf(cell->getNode("numMoreBadge")), "+2");
    EXPECT_EQ(textOf(cell->getNode("oldMaxLVLLabel")), "20");
    EXPECT_EQ(textOf(cell->getNode("newMaxLVLLabel")), "25");
    EXPECT_TRUE(cell->getNode("newBadge")->isVisible());
    EXPECT_TRUE(cell->getNode("moreBadge")->isVisible());
    EXPECT_TRUE(cell->getNode("levelUpNode")->isVisible());

    // An animated item: the placeholder is emptied first, then takes the animation.
    LevelUpUnlockItem animated;
    animated.imagePath = "dragon_fire";
    animated.animated = true;
    std::vector<std::string> asked;
    cell->setAnimationFactory([&](const std::string& name) {
        asked.push_back(name);
        return Node::create();
    });
    cell->setData(animated);
    EXPECT_EQ(asked, (std::vector<std::string> { "dragon_fire" }));
    ASSERT_EQ(placeholder->getChildrenCount(), 1u);
    EXPECT_EQ(dynamic_cast<Sprite*>(placeholder->getChildren().at(0)), nullptr);
    EXPECT_FLOAT_EQ(placeholder->getScale(), 1.0f);
    EXPECT_FALSE(cell->getNode("newBadge")->isVisible());
    EXPECT_FALSE(cell->getNode("moreBadge")->isVisible());
    EXPECT_FALSE(cell->getNode("levelUpNode")->isVisible());

    // Without a factory, or with a picture that cannot be read, the placeholder stays empty.
    cell->setAnimationFactory({});
    cell->setData(animated);
    EXPECT_EQ(placeholder->getChildrenCount(), 0u);
    still.imagePath = "Graphics/missing.png";
    cell->setData(still);
    EXPECT_EQ(placeholder->getChildrenCount(), 0u);
}

// ---- Level-up offer evolution ----

TEST_F(FeaturePieces, LevelUpOfferPlaysTheEvolutionThenCallsBack)
{
    RecordingSounds sounds;
    LevelUpOfferView* view = LevelUpOfferView::create();
    ASSERT_NE(view, nullptr);
    scene->addChild(view);
    view->setSoundManager(&sounds);
    int calls = 0;

    // No dragon node, or no sheet: nothing happens.
    EXPECT_FALSE(view->playEvolution([&] { ++calls; }));
    Node* dragon = Node::create();
    dragon->setContentSize(Size(40, 60));
    view->addChild(dragon);
    view->setDragonNode(dragon);
    EXPECT_FALSE(view->playEvolution([&] { ++calls; }));
    run(1.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(sounds.played.empty());

    brimvale::test::writeFile(dir.path() / "Engine/evo.png", solidPng(24, 8));
    brimvale::test::writeFile(dir.path() / "Engine/d_evolution_001.plist",
        sheetPlist({ "d_evolution_0010001", "d_evolution_0010002", "d_evolution_0010003" }, 8, "evo.png"));
    ASSERT_TRUE(view->playEvolution([&] { ++calls; }));
    ASSERT_EQ(dragon->getChildrenCount(), 1u);
    auto* evolution = dynamic_cast<CVAnimation*>(dragon->getChildren().at(0));
    ASSERT_NE(evolution, nullptr);
    EXPECT_EQ(evolution->getPosition(), Vec2(20, 30));
    EXPECT_TRUE(evolution->isPlaying());
    EXPECT_FLOAT_EQ(evolution->getAnimation()->getDelayPerUnit(), 0.05f);
    EXPECT_EQ(sounds.played, (std::vector<std::string> { "LVL_UP_OFFER_DRAGON_EVOLUTION_SFX" }));

    run(0.45f);
    EXPECT_EQ(calls, 0);
    run(0.1f);
    EXPECT_EQ(calls, 1);
    run(1.0f);
    EXPECT_EQ(calls, 1);
}

// ---- Maze island map ----

TEST_F(FeaturePieces, MazeMapBackgroundZoomAndLayers)
{
    brimvale::test::writeFile(dir.path() / "maze/Assets/Background/bg.png", solidPng(200, 200));
    brimvale::test::writeFile(dir.path() / "maze/Assets/Background/bg-maze-island.plist",
        sheetPlist({ "bg-maze-island" }, 200, "bg.png", "<key>scale</key><real>0.5</real>"));
    std::vector<std::pair<int32_t, int32_t>> actions;
    MazeIslandMapView* map = MazeIslandMapView::create("maze/Assets/", Vec2(100, 100),
        [&](int32_t action, int32_t path) { actions.emplace_back(action, path); });
    ASSERT_NE(map, nullptr);
    scene->addChild(map);

    ASSERT_NE(map->getBackground(), nullptr);
    EXPECT_FLOAT_EQ(map->getBackgroundScale(), 4.0f) << "2 / the sheet's scale";
    EXPECT_EQ(map->getContentSize(), Size(800, 800));
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("bg-maze-island"), nullptr)
        << "the sheet's frames are dropped once the background is made";
    // 320x240 view, square content: the content is relatively narrower, so its width
    // covers the view at 320 / 800 = 0.4, held at 0.5.
    EXPECT_FLOAT_EQ(map->getMinScale(), 0.5f);
    EXPECT_FLOAT_EQ(map->getMaxScale(), 1.02f);
    EXPECT_EQ(map->toLayerPoint(Vec2(30, 100)), Vec2(30, 700));

    for (int i = 0; i < MazeIslandMapView::kLayerCount; ++i) {
        ASSERT_NE(map->getLayer(i), nullptr);
        EXPECT_EQ(map->getLayer(i)->getParent(), map);
        EXPECT_EQ(map->getLayer(i)->getLocalZOrder(), i);
    }
    EXPECT_EQ(map->getLayer(5), nullptr);
    ASSERT_NE(map->getTouchBlocker(), nullptr);
    EXPECT_EQ(map->getTouchBlocker()->getLocalZOrder(), 10);
    EXPECT_TRUE(map->getTouchBlocker()->isTouchPassThrough()) << "touches pass while the camera rests";
    map->setCameraMoving(true);
    EXPECT_FALSE(map->getTouchBlocker()->isTouchPassThrough());

    map->emitAction(2, 7);
    EXPECT_EQ(actions, (std::vector<std::pair<int32_t, int32_t>> { { 2, 7 } }));
}

TEST_F(FeaturePieces, MazeMapWithoutBackgroundCoversItsExtent)
{
    // A damaged sheet scale is taken as no scale.
    brimvale::test::writeFile(dir.path() / "bad/Background/bg.png", solidPng(100, 100));
    brimvale::test::writeFile(dir.path() / "bad/Background/bg-maze-island.plist",
        sheetPlist({ "bg-maze-island" }, 100, "bg.png", "<key>scale</key><real>-2</real>"));
    MazeIslandMapView* damaged = MazeIslandMapView::create("bad/", Vec2(10, 10), {});
    ASSERT_NE(damaged, nullptr);
    EXPECT_FLOAT_EQ(damaged->getBackgroundScale(), 1.0f);
    EXPECT_EQ(damaged->getContentSize(), Size(100, 100));

    MazeIslandMapView* map = MazeIslandMapView::create("nowhere/", Vec2(1000, 300), {});
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getBackground(), nullptr);
    EXPECT_EQ(map->getContentSize(), Size(1160, 420));
    // Relatively wider than the 320x240 view: the height covers it at 240 / 420.
    EXPECT_FLOAT_EQ(map->getMinScale(), 240.0f / 420.0f);
    map->emitAction(1, 1); // no callback: nothing
}

} // namespace
