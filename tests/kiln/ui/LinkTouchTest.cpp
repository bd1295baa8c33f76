// Link touches: links take the touch ahead of scene-graph handlers, open on release
// wherever the finger is lifted, and an empty handler still swallows.
#include "kiln/ui/ListenerComponent.h"
#include "kiln/ui/RichText.h"

#include "WidgetTestSupport.h"
#include "kiln/ui/Widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln::test {
namespace {

class LinkTouchFixture : public UiTest {
protected:
    // A 100x40 touchable widget at (0, 0)-(100, 40), drawn on top of everything.
    ui::Widget* addButton(Node* parent)
    {
        ui::Widget* button = ui::Widget::create();
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize(Size(100, 40));
        button->setAnchorPoint(Vec2::ZERO);
        button->setTouchEnabled(true);
        button->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType) { log.push_back("button"); });
        parent->addChild(button, 10);
        return button;
    }
    // A rich text at the origin whose whole text is a link.
    ui::RichText* addLink(Node* parent)
    {
        ui::RichText* richText = ui::RichText::create();
        richText->setAnchorPoint(Vec2::ZERO);
        richText->setFontFace("DejaVu Sans");
        richText->setFontSize(30);
        EXPECT_TRUE(richText->parseXML("<a href=\"https://brimvale.example/\">LINK LINK</a>"));
        richText->setOpenUrlHandler([this](const std::string& url) { log.push_back("open " + url); });
        parent->addChild(richText);
        return richText;
    }
};
using LinkTouch = LinkTouchFixture;

TEST_F(LinkTouch, LinkBeatsAnOverlappingButtonDrawnOnTop)
{
    Scene* scene = runPlainScene();
    addLink(scene);
    addButton(scene);
    frame(0);
    tap(10, 10);
    EXPECT_EQ(log, std::vector<std::string> { "open https://brimvale.example/" });

    log.clear();
    tap(10, 200); // outside the link: nothing claims it
    EXPECT_TRUE(log.empty());
}

TEST_F(LinkTouch, SlidingOffBeforeLiftingStillOpens)
{
    Scene* scene = runPlainScene();
    ui::RichText* richText = addLink(scene);
    frame(0);
    richText->setVisible(false); // hidden links still answer while their nodes exist
    frame(0);
    press(10, 10);
    drag(300, 200);
    lift(300, 200);
    EXPECT_EQ(log, std::vector<std::string> { "open https://brimvale.example/" });
}

TEST_F(LinkTouch, EmptyHandlerSwallowsAndDoesNothing)
{
    Scene* scene = runPlainScene();
    Node* node = Node::create();
    node->setContentSize(Size(100, 40));
    scene->addChild(node);
    node->addComponent(ui::ListenerComponent::create(node, "https://brimvale.example/", nullptr));
    addButton(scene);
    frame(0);
    tap(10, 10);
    EXPECT_TRUE(log.empty());

    // Removing the node ends the link: the button hears the next tap.
    node->removeFromParent();
    drainPool();
    tap(10, 10);
    EXPECT_FALSE(log.empty());
}

} // namespace
} // namespace kiln::test
