// The cross-promotion popup in a scene's real popup queue and the HUD icon, against a
// recording stand-in of the cross-promotion service: popup sizes for the screen, item
// rows, impressions once per item, item actions with the busy overlay, the back key,
// the icon's picture and skeleton forms; and what the service itself tracks for them.

#include "../mvc/MvcFixture.h"
#include "../net/FakeHttpClient.h"
#include "kiln/label/LabelTestSupport.h"
#include "kiln/platform/TestImages.h"
#include "support/SkeletonFixtureBuilder.h"
#include "support/TempDir.h"

#include "ostrel/application/FrameworkNodeLoaders.h"
#include "ostrel/crosspromo/CVCrossPromotion.h"
#include "ostrel/crosspromo/CVCrossPromotionIcon.h"
#include "ostrel/crosspromo/CVCrossPromotionPopupController.h"
#include "ostrel/crosspromo/CVCrossPromotionPopupView.h"
#include "ostrel/label/CVLabel.h"
#include "ostrel/label/CVLabelFonts.h"
#include "ostrel/label/CVLabelStyle.h"
#include "ostrel/service/Hooks.h"
#include "ostrel/skeleton/spine/SpineAnimationNode.h"
#include "ostrel/tracking/EventTracker.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/JsonAttrParser.h"

#include "kiln/2d/MenuItem.h"
#include "kiln/2d/Sprite.h"
#include "kiln/editor-support/kilnbuilder/KlbiBuilder.h"
#include "kiln/editor-support/kilnbuilder/KlbiFormat.h"
#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"
#include "kiln/extensions/CVActivityIndicator.h"
#include "kiln/extensions/KLLayerTouchSwallow.h"
#include "kiln/platform/FileUtils.h"

#include <gtest/gtest.h>
#include <png.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ostrel;
using kiln::Size;
using kiln::Vec2;
using kiln::kilnbuilder::KlbiBuilder;
using kiln::kilnbuilder::KlbiDocument;
using kiln::kilnbuilder::KlbiField;
using kiln::kilnbuilder::KlbiNode;
namespace spine = brimvale::test::spine_fixture;

// Writes down every report of the screens; item completions wait for the test.
class RecordingService : public ICVCrossPromotion {
public:
    const CVCrossPromotionConfig& getViewConfig() const override { return config; }
    void onPopupShown() override { calls.push_back("shown"); }
    void onItemAction(int32_t id, int32_t index, bool notInstalled, bool installed,
        std::function<void()> completion) override
    {
        calls.push_back("action " + std::to_string(id) + " " + std::to_string(index) + " "
            + std::to_string(notInstalled) + " " + std::to_string(installed));
        completions.push_back(std::move(completion));
    }
    void onItemImpression(int32_t id, int32_t index) override
    {
        calls.push_back("impression " + std::to_string(id) + " " + std::to_string(index));
    }
    void onPopupClosed(int64_t timeOnScreen) override
    {
        calls.push_back("closed " + std::to_string(timeOnScreen));
    }
    void onIconShown() override { calls.push_back("icon"); }

    std::vector<std::string> take(const std::string& prefix)
    {
        std::vector<std::string> found;
        for (const std::string& call : calls)
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        return found;
    }

    CVCrossPromotionConfig config;
    std::vector<std::string> calls;
    std::vector<std::function<void()>> completions;
};

using Calls = std::vector<std::string>;

class CrossPromotion : public cvmvc::test::MvcFixture {
protected:
    void SetUp() override
    {
        MvcFixture::SetUp();
        if (HasFatalFailure())
            return;
        searchPaths = kiln::FileUtils::getInstance()->getSearchPaths();
        kiln::FileUtils::getInstance()->addSearchPath(dir.path().string(), true);
        hooks::clockHook.install([this] { return clockNow; });
        // The texts of the layouts are labels in the font the game registers as "default".
        ASSERT_EQ(CVLabelFontRegistry::registerDefaultFont(
                      kiln::test::kDejaVuSans, 0, kiln::Size(512, 512), 1, 1, nullptr),
            1);
        registerFrameworkNodeLoaders();
        setScreen(1024, 768);
        writePicture("xp/title.png", 300, 60);
        writePicture("xp/background.png", 800, 400);
        writePicture("xp/icon.png", 100, 50);
        writePicture("xp/button.png", 200, 44);
        writeLayouts();

        service = std::make_shared<RecordingService>();
        CVCrossPromotionConfig& config = service->config;
        config.titleImage = "xp/title.png";
        config.itemAspect = 2;
        config.visibleRows = 3;
        for (int32_t id : { 11, 12, 13, 14, 15 }) {
            CVCrossPromotionItemConfig item;
            item.id = id;
            item.installed = id == 12;
            item.isNew = id == 13;
            item.iconImage = "xp/icon.png";
            item.buttonImage = "xp/button.png";
            item.backgroundImage = id == 14 ? "xp/missing.png" : "xp/background.png";
            config.items.push_back(item);
        }
        host = pushNow("host");
    }
    void TearDown() override
    {
        hooks::clockHook.uninstall();
        MvcFixture::TearDown();
        CVLabelFontRegistry::clearFonts();
        CVLabelStyles::clearLabelStyles();
        kiln::kilnbuilder::NodeLoaderLibrary::destroyInstance();
        kiln::FileUtils::getInstance()->setSearchPaths(searchPaths);
        kiln::FileUtils::getInstance()->purgeCachedEntries();
    }

    void setScreen(float width, float height)
    {
        view->setFrameSize(width, height);
        view->setDesignResolutionSize(width, height, kiln::ResolutionPolicy::SHOW_ALL);
        ASSERT_EQ(kiln::Director::getInstance()->getVisibleSize(), Size(width, height));
    }
    void writePicture(const std::string& path, int width, int height)
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 200);
        brimvale::test::writeFile(
            dir.path() / path, kiln_test::encodePng(width, height, PNG_COLOR_TYPE_RGBA, pixels));
    }
    void writeLayout(const std::string& path, const KlbiDocument& doc)
    {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(KlbiBuilder::build(doc, bytes, &error)) << error;
        brimvale::test::writeFile(dir.path() / path, std::string(bytes.begin(), bytes.end()));
    }
    static KlbiNode member(
        const std::string& className, const std::string& name, float width = 0, float height = 0)
    {
        KlbiNode node;
        node.className = className;
        node.assignType = 2;
        node.memberName = name;
        if (width > 0 || height > 0)
            node.properties.push_back(KlbiBuilder::size("contentSize", width, height));
        return node;
    }
    static KlbiNode label(const std::string& name, const std::string& text)
    {
        KlbiNode node = member("CVLabel", name);
        node.properties.push_back(
            KlbiBuilder::raw(kiln::kilnbuilder::klbi::kText, "string", { KlbiField::s(text) }));
        node.properties.push_back(KlbiBuilder::integer("textSize", 14));
        return node;
    }
    static KlbiNode button(const std::string& name, const std::string& selector, float width, float height)
    {
        KlbiNode node = member("KLMenuItemImage", name, width, height);
        node.properties.push_back(KlbiBuilder::raw(
            kiln::kilnbuilder::klbi::kBlock, "block", { KlbiField::s(selector), KlbiField::u(2) }));
        return node;
    }
    // The popup and row layouts under "KLB/CVCrossPromotion/".
    void writeLayouts()
    {
        KlbiDocument popup;
        popup.root.className = "KLNode";
        KlbiNode tableNode = member("KLNode", "tableNode");
        tableNode.properties.push_back(
            KlbiBuilder::raw(2, "anchorPoint", { KlbiField::f(0.5), KlbiField::f(1.0) }));
        tableNode.children.push_back(member("KLNode", "tablePlaceholder"));
        tableNode.children.push_back(member("KLNode", "topTableDecoration", 10, 8));
        tableNode.children.push_back(member("KLNode", "bottomTableDecoration", 10, 8));
        popup.root.children.push_back(tableNode);
        popup.root.children.push_back(member("KLNode", "localizedTitle", 200, 30));
        popup.root.children.push_back(member("KLNode", "activityLayer"));
        KlbiNode close = button("closeButton", "onClose", 40, 40);
        close.children.push_back(label("closeText", "Close"));
        popup.root.children.push_back(close);
        writeLayout("KLB/CVCrossPromotion/CVCrossPromotionPopupView.klbi", popup);

        KlbiDocument row;
        row.root.className = "KLNode";
        row.root.children.push_back(member("KLNode", "backgroundPlaceholder"));
        row.root.children.push_back(member("KLNode", "iconPlaceholder", 60, 60));
        KlbiNode newFlag = member("KLNode", "newFlag", 20, 20);
        newFlag.children.push_back(label("newText", "NEW"));
        row.root.children.push_back(newFlag);
        row.root.children.push_back(button("downloadButton", "onDownload", 120, 40));
        writeLayout("KLB/CVCrossPromotion/CVCrossPromotionItemView.klbi", row);
    }

    // Shows the popup through the host scene's queue and lets it come in.
    CVCrossPromotionPopupController* showPopup()
    {
        auto* controller = new CVCrossPromotionPopupController(service, "KLB/");
        host->showPopup(controller);
        run(0.6f);
        return controller;
    }
    static CVCrossPromotionItemView* rowOf(CVCrossPromotionPopupView* popup, ssize_t index)
    {
        kiln::extension::TableViewCell* cell = popup->getTableView()->cellAtIndex(index);
        return cell
            ? dynamic_cast<CVCrossPromotionItemView*>(cell->getChildByTag(CVCrossPromotionItemView::kCellTag))
            : nullptr;
    }
    static void press(CVCrossPromotionItemView* row)
    {
        auto* item = dynamic_cast<kiln::MenuItem*>(row->getViewHelper().getNodeByName("downloadButton"));
        ASSERT_NE(item, nullptr);
        item->activate();
    }
    // "xicon/xicon.atlas" and "xicon/xicon.skel.bytes": one 110 x 220 picture.
    void writeSkeleton(bool brokenSkeleton)
    {
        const spine::Skeleton skeleton = spine::singleRegionSkeleton(110, 220, "animation", 1.0f);
        writePicture("xicon/xicon.png", 110, 220);
        brimvale::test::writeFile(
            dir.path() / "xicon/xicon.atlas", spine::writeAtlas("xicon.png", { { "logo", 0, 0, 110, 220 } }));
        const std::string bytes = spine::writeBinary(skeleton);
        brimvale::test::writeFile(
            dir.path() / "xicon/xicon.skel.bytes", brokenSkeleton ? bytes.substr(0, 9) : bytes);
    }

    bool backKey()
    {
        bool handled = false;
        host->onBackPressed(handled);
        return handled;
    }

    brimvale::test::TempDir dir;
    std::vector<std::string> searchPaths;
    std::shared_ptr<RecordingService> service;
    cvmvc::test::RecordingScene* host = nullptr;
    int64_t clockNow = 1000;
};

TEST_F(CrossPromotion, PopupIsSizedForTheScreen)
{
    CVCrossPromotionPopupController* controller = showPopup();
    CVCrossPromotionPopupView* popup = controller->getPopupView();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(controller->getView(), popup);
    EXPECT_EQ(popup->getContentSize(), Size(435, 657));
    EXPECT_FLOAT_EQ(popup->getSizing().tableWidth, 401);
    EXPECT_FLOAT_EQ(popup->getSizing().rowHeight, 203);
    EXPECT_EQ(popup->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(popup->getPosition(), Vec2(512, 384));

    ostrel::ViewHelper& helper = popup->getViewHelper();
    kiln::Node* tableNode = helper.getNodeByName("tableNode");
    EXPECT_EQ(tableNode->getContentSize(), Size(435, 609));
    EXPECT_FLOAT_EQ(tableNode->getPositionY(), 657 - 40);
    kiln::Node* placeholder = helper.getNodeByName("tablePlaceholder");
    EXPECT_FLOAT_EQ(placeholder->getContentSize().width, 401);
    EXPECT_FLOAT_EQ(placeholder->getContentSize().height, 609 * 0.99f);
    EXPECT_EQ(popup->getTableView()->getParent(), placeholder);
    EXPECT_EQ(popup->getTableView()->getViewSize(), placeholder->getContentSize());
    // The decorations sit on the table's edges, 6 wider than it.
    kiln::Node* top = helper.getNodeByName("topTableDecoration");
    kiln::Node* bottom = helper.getNodeByName("bottomTableDecoration");
    EXPECT_FLOAT_EQ(top->getContentSize().width, 407);
    EXPECT_NEAR(top->getPositionY() - bottom->getPositionY(), 609 * 0.99f, 1e-3);
    EXPECT_NEAR(top->getPositionY(), placeholder->getPositionY() + 609 * 0.99f / 2, 1e-3);
    EXPECT_EQ(helper.getNodeByName("activityLayer")->getContentSize(), Size(435, 657));
    auto* closeText = dynamic_cast<CVLabel*>(helper.getNodeByName("closeText"));
    ASSERT_NE(closeText, nullptr) << "the popup's texts are framework labels";
    EXPECT_EQ(closeText->getString(), "Close");
    // The title picture fits its place.
    kiln::Node* title = helper.getNodeByName("localizedTitle");
    ASSERT_EQ(title->getChildrenCount(), 1u);
    EXPECT_FLOAT_EQ(title->getChildren().at(0)->getScale(), 0.5f);

    // A screen too narrow for 435 + 60 takes the shortfall off the table; a screen too
    // low shares it among the rows, so the popup just fits.
    struct Case {
        Size screen;
        float tableWidth, rowHeight, popupWidth, popupHeight;
    };
    for (const Case& c : { Case { { 400, 768 }, 306, 155.5f, 340, 514.5f },
             Case { { 1136, 640 }, 375.6666f, 187.3333f, 409.6666f, 610 },
             Case { { 1024, 768 }, 401, 203, 435, 657 } }) {
        const CVCrossPromotionPopupSizing s = CVCrossPromotionPopupSizing::compute(c.screen, 2, 3);
        EXPECT_NEAR(s.tableWidth, c.tableWidth, 1e-3) << c.screen.width;
        EXPECT_NEAR(s.rowHeight, c.rowHeight, 1e-3) << c.screen.width;
        EXPECT_NEAR(s.popupWidth, c.popupWidth, 1e-3) << c.screen.width;
        EXPECT_NEAR(s.popupHeight, c.popupHeight, 1e-3) << c.screen.width;
    }
    // A far too small screen or a broken aspect gives no negative or endless sizes.
    const CVCrossPromotionPopupSizing tiny = CVCrossPromotionPopupSizing::compute({ 40, 30 }, 2, 3);
    EXPECT_GE(tiny.rowHeight, 0);
    EXPECT_GE(tiny.tableWidth, 1);
    const CVCrossPromotionPopupSizing flat = CVCrossPromotionPopupSizing::compute({ 1024, 768 }, 0, 0);
    EXPECT_TRUE(std::isfinite(flat.rowHeight));
    EXPECT_FLOAT_EQ(flat.tableWidth, 401);

    // The real popup on a narrow screen.
    controller->close();
    run(0.6f);
    setScreen(400, 768);
    CVCrossPromotionPopupView* narrow = showPopup()->getPopupView();
    ASSERT_NE(narrow, nullptr);
    EXPECT_NEAR(narrow->getContentSize().width, 340, 1e-3);
    EXPECT_NEAR(narrow->getSizing().rowHeight, 155.5f, 1e-3);
    EXPECT_EQ(narrow->getPosition(), Vec2(200, 384));
}

TEST_F(CrossPromotion, RowsShowTheirItems)
{
    CVCrossPromotionPopupView* popup = showPopup()->getPopupView();
    ASSERT_NE(popup, nullptr);
    CVCrossPromotionItemView* first = rowOf(popup, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getContentSize(), Size(401, 203));
    ostrel::ViewHelper& helper = first->getViewHelper();
    EXPECT_EQ(helper.getNodeByName("backgroundPlaceholder")->getContentSize(), Size(400, 200));
    EXPECT_FALSE(helper.getNodeByName("newFlag")->isVisible());
    EXPECT_TRUE(rowOf(popup, 2)->getViewHelper().getNodeByName("newFlag")->isVisible());
    auto* newText = dynamic_cast<CVLabel*>(helper.getNodeByName("newText"));
    ASSERT_NE(newText, nullptr) << "the row's texts are framework labels";
    EXPECT_EQ(newText->getString(), "NEW");
    // The background takes the height of its place; the icon fits its place.
    kiln::Sprite* background = first->getBackgroundSprite();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getParent(), helper.getNodeByName("backgroundPlaceholder"));
    EXPECT_FLOAT_EQ(background->getScale(), 0.5f);
    kiln::Node* icon = helper.getNodeByName("iconPlaceholder");
    ASSERT_EQ(icon->getChildrenCount(), 1u);
    EXPECT_FLOAT_EQ(icon->getChildren().at(0)->getScale(), 0.6f);
    // The button's picture sits in a 22 high holder at its centre.
    kiln::Node* holder
        = helper.getNodeByName("downloadButton")->getChildByTag(CVCrossPromotionItemView::kButtonImageTag);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getContentSize(), Size(120, 22));
    EXPECT_EQ(holder->getPosition(), Vec2(60, 21));
    EXPECT_FLOAT_EQ(holder->getChildren().at(0)->getScale(), 0.5f);

    // A missing picture leaves its place empty.
    popup->getTableView()->setContentOffset(Vec2(0, 0));
    CVCrossPromotionItemView* missing = rowOf(popup, 3);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getBackgroundSprite(), nullptr);
    EXPECT_EQ(missing->getViewHelper().getNodeByName("backgroundPlaceholder")->getChildrenCount(), 0u);

    // The pressed look: grey after 0.09 s, white again at once.
    popup->tableCellHighlight(popup->getTableView(), popup->getTableView()->cellAtIndex(4));
    CVCrossPromotionItemView* last = rowOf(popup, 4);
    run(0.05f);
    EXPECT_EQ(last->getBackgroundSprite()->getColor(), kiln::Color3B::WHITE);
    run(0.1f);
    EXPECT_EQ(last->getBackgroundSprite()->getColor(), kiln::Color3B(140, 140, 140));
    popup->tableCellUnhighlight(popup->getTableView(), popup->getTableView()->cellAtIndex(4));
    EXPECT_EQ(last->getBackgroundSprite()->getColor(), kiln::Color3B::WHITE);
    // A touched row runs its download action.
    popup->tableCellTouched(popup->getTableView(), popup->getTableView()->cellAtIndex(4));
    EXPECT_EQ(service->take("action"), (Calls { "action 15 4 1 0" }));
}

TEST_F(CrossPromotion, EachImpressionIsReportedOnce)
{
    clockNow = 5000;
    CVCrossPromotionPopupController* controller = showPopup();
    CVCrossPromotionPopupView* popup = controller->getPopupView();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(controller->getShownTime(), 5000);
    EXPECT_EQ(service->take("shown"), (Calls { "shown" }));
    EXPECT_EQ(
        service->take("impression"), (Calls { "impression 11 0", "impression 12 1", "impression 13 2" }))
        << "the rows whose centres are in view";

    // Down to the end, back to the top and down again.
    kiln::extension::TableView* table = popup->getTableView();
    const Vec2 top = table->getContentOffset();
    table->setContentOffset(Vec2(0, 0));
    table->setContentOffset(top);
    table->setContentOffset(Vec2(0, top.y / 2));
    table->setContentOffset(Vec2(0, 0));
    EXPECT_EQ(service->take("impression"),
        (Calls {
            "impression 11 0", "impression 12 1", "impression 13 2", "impression 14 3", "impression 15 4" }));

    // An id outside the items has the item count as its index.
    controller->onViewAction(CVCrossPromotionPopupController::kActionSeen, 99);
    controller->onViewAction(CVCrossPromotionPopupController::kActionSeen, 99);
    EXPECT_EQ(service->take("impression 99"), (Calls { "impression 99 5" }));
}

TEST_F(CrossPromotion, BackKeyClosesThePopupBeforeAnItemActionNotAfter)
{
    // Before any action: the back key closes it and the time on screen is reported.
    CVCrossPromotionPopupController* first = showPopup();
    ASSERT_NE(first->getPopupView(), nullptr);
    clockNow = 4500;
    EXPECT_TRUE(backKey());
    EXPECT_EQ(service->take("closed"), (Calls { "closed 3500" }));
    run(0.6f);
    EXPECT_FALSE(host->isShowingPopup());

    // After an item action it does not.
    service->calls.clear();
    clockNow = 10000;
    CVCrossPromotionPopupController* second = showPopup();
    CVCrossPromotionPopupView* popup = second->getPopupView();
    ASSERT_NE(popup, nullptr);
    press(rowOf(popup, 0));
    EXPECT_EQ(service->take("action"), (Calls { "action 11 0 1 0" }));
    EXPECT_TRUE(second->hasActed());
    // The busy overlay covers the popup while the service works.
    ASSERT_TRUE(popup->isBusy());
    kiln::Node* activity = popup->getViewHelper().getNodeByName("activityLayer");
    EXPECT_EQ(popup->getBusyLayer()->getParent(), activity);
    EXPECT_NEAR(popup->getBusyLayer()->getOpacityFactor(), 0.745098f, 1e-6);
    EXPECT_FALSE(popup->getBusyLayer()->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(popup->getBusyLayer()->getPosition(), Vec2(217.5f, 328.5f));
    ASSERT_NE(popup->getBusyIndicator(), nullptr);
    EXPECT_EQ(popup->getBusyIndicator()->getLook(), 1);
    EXPECT_EQ(popup->getBusyIndicator()->getParent(), activity);
    EXPECT_TRUE(popup->getBusyIndicator()->isVisible());

    EXPECT_TRUE(backKey()) << "the key is taken";
    run(0.6f);
    EXPECT_TRUE(host->isShowingPopup());
    EXPECT_EQ(host->getTopPopupController(), second);

    // Another item's button is refused while the action runs.
    press(rowOf(popup, 2));
    EXPECT_EQ(service->take("action").size(), 1u);
    ASSERT_EQ(service->completions.size(), 1u);
    service->completions[0]();
    EXPECT_FALSE(popup->isBusy());
    EXPECT_TRUE(backKey());
    run(0.6f);
    EXPECT_TRUE(host->isShowingPopup()) << "the back key stays without effect after an action";

    // An installed game is opened without the overlay; the close button still closes.
    press(rowOf(popup, 1));
    EXPECT_EQ(service->take("action"), (Calls { "action 11 0 1 0", "action 12 1 0 1" }));
    EXPECT_FALSE(popup->isBusy());
    clockNow = 12500;
    auto* close = dynamic_cast<kiln::MenuItem*>(popup->getViewHelper().getNodeByName("closeButton"));
    ASSERT_NE(close, nullptr);
    close->activate();
    close->activate();
    EXPECT_EQ(service->take("closed"), (Calls { "closed 2500" })) << "closing is reported once";
    run(0.6f);
    EXPECT_FALSE(host->isShowingPopup());
    // A completion after the popup is gone does nothing.
    ASSERT_EQ(service->completions.size(), 2u);
    service->completions[1]();
}

TEST_F(CrossPromotion, UnsetClockReadsZero)
{
    hooks::clockHook.uninstall();
    CVCrossPromotionPopupController* controller = showPopup();
    EXPECT_EQ(controller->getShownTime(), 0);
    EXPECT_TRUE(backKey());
    EXPECT_EQ(service->take("closed"), (Calls { "closed 0" }));
}

TEST_F(CrossPromotion, PopupWithoutLayoutClosesUnseen)
{
    auto* controller = new CVCrossPromotionPopupController(service, "Nowhere/");
    host->showPopup(controller);
    run(1.2f);
    EXPECT_FALSE(host->isShowingPopup());
    EXPECT_TRUE(service->take("shown").empty());
}

TEST_F(CrossPromotion, IconPictureIsReportedOnItsFirstEntryOnly)
{
    service->config.iconPath = "xp/icon.png";
    CVCrossPromotionIcon* icon = CVCrossPromotionIcon::create(service);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getContentSize(), Size(55, 55));
    EXPECT_EQ(icon->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(icon->getSkeleton(), nullptr);
    ASSERT_NE(icon->getPicture(), nullptr);
    EXPECT_FLOAT_EQ(icon->getPicture()->getScale(), 0.55f);
    EXPECT_TRUE(service->take("icon").empty());

    kiln::Scene* scene = runningScene();
    scene->addChild(icon);
    EXPECT_EQ(service->take("icon"), (Calls { "icon" }));
    icon->retain();
    icon->removeFromParent();
    scene->addChild(icon);
    icon->release();
    EXPECT_EQ(service->take("icon").size(), 1u) << "shown once per icon";
    icon->removeFromParent();

    // A missing picture leaves the icon empty but usable.
    service->config.iconPath = "xp/none.png";
    CVCrossPromotionIcon* empty = CVCrossPromotionIcon::create(service);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
}

TEST_F(CrossPromotion, IconSkeletonPlaysOnceOnScreen)
{
    writeSkeleton(false);
    service->config.iconPath = "xicon";
    CVCrossPromotionIcon* icon = CVCrossPromotionIcon::create(service);
    ASSERT_NE(icon, nullptr);
    auto* skeleton = dynamic_cast<skeleton::spine::SpineAnimationNode*>(icon->getSkeleton());
    ASSERT_NE(skeleton, nullptr);
    EXPECT_FALSE(skeleton->isVisible()) << "hidden until the icon is on screen";
    EXPECT_FLOAT_EQ(skeleton->getScale(), 0.25f);
    EXPECT_EQ(skeleton->getPosition(), Vec2(27.5f, 27.5f));
    EXPECT_EQ(skeleton->getCurrent(0), nullptr);

    runningScene()->addChild(icon);
    EXPECT_EQ(service->take("icon"), (Calls { "icon" }));
    EXPECT_TRUE(skeleton->isVisible());
    ASSERT_NE(skeleton->getCurrent(0), nullptr);
    EXPECT_EQ(skeleton->getCurrent(0)->animation->name, "animation");
    EXPECT_TRUE(skeleton->getCurrent(0)->loop);
    icon->removeFromParent();
}

TEST_F(CrossPromotion, IconSkeletonThatCannotBeMadeFailsTheIcon)
{
    writeSkeleton(true);
    service->config.iconPath = "xicon";
    EXPECT_EQ(CVCrossPromotionIcon::create(service), nullptr);
}

// What the service itself tracks for the screens' reports.
TEST_F(CrossPromotion, ServiceTracksTheScreensReports)
{
    hooks::baseUrl.install([] { return std::string("https://track.example.net"); });
    auto client = std::make_shared<brimvale::test::FakeHttpClient>();
    auto tracker = std::make_shared<EventTracker>();
    tracker->init(nullptr, nullptr, nullptr, nullptr, client);
    CVCrossPromotion promotion;
    promotion.setTracker(tracker);
    promotion.setPromotion("xp-9", 77);
    CVCrossPromotionConfig config;
    config.iconId = -2;
    for (int32_t id : { 4, 5 }) {
        CVCrossPromotionItemConfig item;
        item.id = id;
        item.game = "game" + std::to_string(id);
        item.installed = id == 5;
        config.items.push_back(item);
    }
    promotion.setViewConfig(config);

    int completed = 0;
    promotion.onPopupShown();
    promotion.onItemImpression(5, 1);
    promotion.onItemAction(4, 0, true, false, [&] { ++completed; });
    promotion.onPopupClosed(1234);
    promotion.onIconShown();
    EXPECT_EQ(completed, 1);

    client->push(200, "{}");
    tracker->flushPending(true, nullptr);
    ASSERT_EQ(client->sentRequests().size(), 1u);
    AttrDictionary batch;
    JsonAttrParser parser;
    ASSERT_TRUE(parser.parse(client->sentRequests()[0].getBody().toString(), batch));
    const AttrList& events = batch.getList("events");
    ASSERT_EQ(events.size(), 5u);
    std::vector<std::string> names;
    for (size_t i = 0; i < events.size(); ++i) {
        names.push_back(events.getDictionary(i).getValue("type").toString());
        EXPECT_EQ(events.getDictionary(i).getDictionary("data").getValue("xpromoid").toString(), "xp-9");
    }
    EXPECT_EQ(names,
        (std::vector<std::string> { "cross.popup_impressed", "cross.banner_impressed", "cross.banner_clicked",
            "cross.popup_closed", "cross.icon_impressed" }));
    const AttrDictionary& shown = events.getDictionary(0).getDictionary("data");
    ASSERT_EQ(shown.getList("banners").size(), 2u);
    EXPECT_EQ(shown.getList("banners").getDictionary(1).getValue("xpromo_game").toString(), "game5");
    EXPECT_EQ(shown.getList("banners").getDictionary(1).getValue("position").toLong(), 1);
    const AttrDictionary& seen = events.getDictionary(1).getDictionary("data");
    EXPECT_EQ(seen.getValue("id").toLong(), 5);
    EXPECT_TRUE(seen.getValue("installed").toBool());
    const AttrDictionary& clicked = events.getDictionary(2).getDictionary("data");
    EXPECT_EQ(clicked.getValue("xpromo_game").toString(), "game4");
    EXPECT_TRUE(clicked.getValue("urgent").toBool());
    EXPECT_EQ(events.getDictionary(3).getDictionary("data").getValue("time_displayed").toLong(), 1234);
    EXPECT_EQ(events.getDictionary(4).getDictionary("data").getValue("id").toLong(), 4294967294LL);
    promotion.shutdown();
    tracker->shutdown();
    hooks::baseUrl.uninstall();
}

} // namespace
