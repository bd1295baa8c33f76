#include "ostrel/mvc/CVScreenElementLocatorViewController.h"
#include "ostrel/mvc/Controller.h"
#include "ostrel/mvc/ScreenElementLocators.h"

#include "kiln/2d/Node.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ostrel::CVScreenElementLocatorViewController;
using ostrel::FocusPoint;
using ostrel::TutorialSignals;

namespace {

// A node tree owned by the test: a parent moved and scaled, children placed in it.
class Nodes {
public:
    Nodes()
    {
        root = kiln::Node::create();
        root->retain();
        root->setPosition(100, 50);
        root->setScale(2.0f);
    }
    ~Nodes() { root->release(); }

    kiln::Node* add(float x, float y, float width, float height)
    {
        kiln::Node* node = kiln::Node::create();
        node->setAnchorPoint(kiln::Vec2(0, 0));
        node->setPosition(x, y);
        node->setContentSize(kiln::Size(width, height));
        root->addChild(node);
        return node;
    }

    kiln::Node* root;
};

// A screen that answers through the shop overlay's locator while loaded.
class ShopScreen : public cvmvc::Controller, public CVScreenElementLocatorViewController {
public:
    explicit ShopScreen(std::vector<kiln::Node*> tabs_)
        : tabs(std::move(tabs_))
    {
    }
    void load() override
    {
        cvmvc::Controller::load();
        connectTutorialSignals();
    }
    void unload() override
    {
        disconnectTutorialSignals();
        cvmvc::Controller::unload();
    }
    kiln::Rect locateElement(int32_t type, const std::string& parameter) override
    {
        return ostrel::locateShopOverlayElement(type, parameter, tabs);
    }
    void setElementFlag(int32_t type, const std::string& parameter, bool flag) override
    {
        flags.push_back(std::to_string(type) + parameter + (flag ? "+" : "-"));
    }
    std::vector<FocusPoint> getFocusPoints(const std::string& name) override
    {
        return name == "tabs" ? std::vector<FocusPoint> { { 1, 2, 3 }, { 4, 5, 6 } }
                              : std::vector<FocusPoint> {};
    }
    std::string getLocatorName() override { return "MainShopOverlaySceneController"; }

    std::vector<kiln::Node*> tabs;
    std::vector<std::string> flags;
};

struct Announcements {
    Announcements()
        : connection(TutorialSignals::getInstance().announceSignal.connect(
            [this](int32_t code, const std::string& name) { seen.emplace_back(code, name); }))
    {
    }
    std::vector<std::pair<int32_t, std::string>> seen;
    ostrel::ScopedSignalConnection connection;
};

kiln::Rect ask(int32_t type, const std::string& parameter)
{
    kiln::Rect rect(-1, -1, -1, -1);
    TutorialSignals::getInstance().locateSignal.emit(type, parameter, rect);
    return rect;
}

const kiln::Rect kUntouched(-1, -1, -1, -1);

} // namespace

TEST(ScreenLocator, DefaultLocatorAnnouncesAndAnswersNothing)
{
    Announcements announcements;
    {
        CVScreenElementLocatorViewController plain;
        plain.connectTutorialSignals();
        EXPECT_EQ(announcements.seen,
            (std::vector<std::pair<int32_t, std::string>> { { 2, "CVScreenElementLocatorViewController" } }));
        EXPECT_EQ(ask(2, "1"), kUntouched);
        std::vector<FocusPoint> points;
        TutorialSignals::getInstance().focusSignal.emit("any", points);
        EXPECT_TRUE(points.empty());
        // Connecting again replaces the connections instead of doubling them.
        plain.connectTutorialSignals();
        EXPECT_EQ(TutorialSignals::getInstance().locateSignal.connectionCount(), 1u);
    }
    // Destroying the controller disconnected it.
    EXPECT_EQ(TutorialSignals::getInstance().locateSignal.connectionCount(), 0u);
    EXPECT_EQ(TutorialSignals::getInstance().flagSignal.connectionCount(), 0u);
    EXPECT_EQ(TutorialSignals::getInstance().focusSignal.connectionCount(), 0u);
}

TEST(ScreenLocator, ShopTabsWhileLoaded)
{
    Nodes nodes;
    ShopScreen shop({ nodes.add(0, 0, 40, 20), nodes.add(50, 0, 40, 20) });
    EXPECT_EQ(ask(2, "1"), kUntouched);
    Announcements announcements;
    shop.load();
    EXPECT_EQ(
        announcements.seen.back(), (std::pair<int32_t, std::string> { 2, "MainShopOverlaySceneController" }));
    // World box of tab 1: parent at (100, 50) scaled 2.
    EXPECT_EQ(ask(2, "1"), kiln::Rect(100, 50, 80, 40));
    EXPECT_EQ(ask(2, "2"), kiln::Rect(200, 50, 80, 40));
    EXPECT_EQ(ask(2, "2nd"), kiln::Rect(200, 50, 80, 40));
    for (const char* none : { "3", "0", "", "tab", "-1", "99999999999" })
        EXPECT_EQ(ask(2, none), kUntouched) << none;
    EXPECT_EQ(ask(19, "1"), kUntouched);

    TutorialSignals::getInstance().flagSignal.emit(2, "1", false);
    EXPECT_EQ(shop.flags, (std::vector<std::string> { "21-" }));
    std::vector<FocusPoint> points { { 9, 9, 9 } };
    TutorialSignals::getInstance().focusSignal.emit("tabs", points);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_FLOAT_EQ(points[2].z, 6.0f);

    shop.unload();
    EXPECT_EQ(ask(2, "1"), kUntouched);
}

TEST(ScreenLocator, RealAnswerWinsWhateverTheOrder)
{
    Nodes nodes;
    for (bool realFirst : { true, false }) {
        auto real = std::make_unique<ShopScreen>(std::vector<kiln::Node*> { nodes.add(0, 0, 10, 10) });
        auto empty = std::make_unique<ShopScreen>(std::vector<kiln::Node*> {});
        if (realFirst) {
            real->load();
            empty->load();
        } else {
            empty->load();
            real->load();
        }
        EXPECT_EQ(ask(2, "1"), kiln::Rect(100, 50, 20, 20)) << realFirst;
    }
}

TEST(ScreenLocator, BreedingAnswers)
{
    Nodes nodes;
    std::vector<kiln::Node*> first { nodes.add(0, 0, 10, 10), nodes.add(0, 20, 10, 10) };
    std::vector<kiln::Node*> second { nodes.add(30, 0, 5, 5) };
    kiln::Node* fixed = nodes.add(7, 8, 12, 6);
    kiln::Node* box = nodes.add(1, 1, 3, 3);
    ostrel::BreedingLocatorNodes breeding;
    // A list answers only the cells it can show.
    auto cellOf = [](std::vector<kiln::Node*>& list) {
        return [&list](int32_t index) {
            return index >= 0 && static_cast<size_t>(index) < list.size() ? list[index] : nullptr;
        };
    };
    breeding.firstListCell = cellOf(first);
    breeding.secondListCell = cellOf(second);
    breeding.fixedNode = fixed;
    breeding.boxNode = box;

    EXPECT_EQ(ostrel::locateBreedingElement(19, "0", breeding), kiln::Rect(100, 50, 20, 20));
    EXPECT_EQ(ostrel::locateBreedingElement(19, "1", breeding), kiln::Rect(100, 90, 20, 20));
    EXPECT_EQ(ostrel::locateBreedingElement(20, "0", breeding), kiln::Rect(160, 50, 10, 10));
    EXPECT_EQ(ostrel::locateBreedingElement(20, "1", breeding), kiln::Rect::ZERO);
    EXPECT_EQ(ostrel::locateBreedingElement(19, "5", breeding), kiln::Rect::ZERO);
    // The fixed node: its world position with its own (unscaled) content size.
    EXPECT_EQ(ostrel::locateBreedingElement(21, "", breeding), kiln::Rect(114, 66, 12, 6));
    EXPECT_EQ(ostrel::locateBreedingElement(66, "", breeding), kiln::Rect(102, 52, 6, 6));
    for (int32_t type : { 22, 2, 0, -1 })
        EXPECT_EQ(ostrel::locateBreedingElement(type, "0", breeding), kiln::Rect::ZERO) << type;
    EXPECT_EQ(ostrel::locateBreedingElement(21, "", ostrel::BreedingLocatorNodes {}), kiln::Rect::ZERO);
    EXPECT_EQ(ostrel::locateBreedingElement(19, "0", ostrel::BreedingLocatorNodes {}), kiln::Rect::ZERO);
}

TEST(ScreenLocator, ParametersAndShopNames)
{
    const std::pair<const char*, int32_t> cases[] = { { "1", 1 }, { "12ab", 12 }, { "abc", 0 }, { "", 0 },
        { " 7", 7 }, { "-3", -3 }, { "99999999999", INT32_MAX } };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ostrel::parseLocatorParameter(text), value) << text;
    EXPECT_STREQ(ostrel::kShopBuildingsDescriptor.screenName, "BuildingsViewController");
    EXPECT_STREQ(ostrel::kShopDragonsDescriptor.screenName, "EggsViewController");
    EXPECT_STREQ(ostrel::kShopDecorationsDescriptor.screenName, "DecorViewController");
    EXPECT_STREQ(ostrel::kShopHabitatsDescriptor.screenName, "HabitatsViewController");
    EXPECT_EQ(ostrel::kShopHabitatsDescriptor.number, 2);
}
