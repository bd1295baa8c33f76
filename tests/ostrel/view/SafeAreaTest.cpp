// The safe-area node of layouts: placed at the safe area's origin on screen through any
// ancestor transform, sized to it, with its own layout properties ignored.

#include "ViewTestSupport.h"

#include "ostrel/view/CVSafeArea.h"
#include "ostrel/view/ViewHelper.h"

#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"
#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using namespace kiln;
using test::KlbiBuilder;
using test::KlbiDocument;
using test::KlbiNode;

class SafeArea : public test::ViewFixture { };

TEST_F(SafeArea, SitsAtTheSafeAreaOriginWhateverItsAncestors)
{
    Director::getInstance()->setSafeAreaRect(Rect(10, 20, 300, 200));
    kilnbuilder::NodeLoaderLibrary::getInstance()->registerNodeLoader(
        "CVSafeArea", CVSafeAreaLoader::loader());

    KlbiDocument doc;
    doc.root = record("KLNode");
    KlbiNode holder = record("KLNode", 1);
    holder.properties.push_back(KlbiBuilder::position("position", 30, 40));
    holder.properties.push_back(KlbiBuilder::raw(
        4, "scale", { test::KlbiField::f(2), test::KlbiField::f(2), test::KlbiField::u(0) }));
    holder.properties.push_back(KlbiBuilder::raw(5, "rotation", { test::KlbiField::f(30) }));
    KlbiNode safe = record("CVSafeArea", 0, 2, "safe");
    safe.properties.push_back(KlbiBuilder::position("position", 99, 99));
    safe.properties.push_back(KlbiBuilder::size("contentSize", 5, 5));
    safe.properties.push_back(
        KlbiBuilder::raw(2, "anchorPoint", { test::KlbiField::f(0.5), test::KlbiField::f(0.5) }));
    safe.children.push_back(record("KLNode", 3, 2, "inside"));
    holder.children.push_back(safe);
    doc.root.children.push_back(holder);
    writeLayout("Safe", doc);

    Scene* scene = runPlainScene();
    ostrel::ViewHelper helper;
    Node* root = helper.loadLayout(nullptr, "Safe", Size(width, height));
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    auto* node = dynamic_cast<CVSafeArea*>(helper.getNodeByName("safe"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getContentSize(), Size(300, 200));
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    EXPECT_EQ(node->getAnchorPoint(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(node->getScaleX(), 1);
    const Vec2 origin = node->convertToWorldSpace(Vec2::ZERO);
    EXPECT_NEAR(origin.x, 10, 1e-3);
    EXPECT_NEAR(origin.y, 20, 1e-3);
    const Vec2 corner = node->convertToWorldSpace(Vec2(300, 200));
    EXPECT_NEAR(corner.x, 310, 1e-3);
    EXPECT_NEAR(corner.y, 220, 1e-3);
    ASSERT_NE(helper.getNodeByName("inside"), nullptr) << "children of the safe area are read as usual";
    Director::getInstance()->setSafeAreaRect(Rect());
}

} // namespace
} // namespace ostrel
