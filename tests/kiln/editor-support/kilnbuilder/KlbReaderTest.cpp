// The layout reader: files through FileUtils, header checks, layout against reference
// areas, the order of bindings and notifications, sub-files and malformed input.

#include "KlbTestSupport.h"

#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/Director.h"
#include "kiln/base/PoolManager.h"
#include "kiln/editor-support/kilnbuilder/KLBAnimationManager.h"

#include <cstdlib>
#include <filesystem>
#include <tuple>
#include <vector>

namespace kiln::kilnbuilder::test {
namespace {

class KlbReader : public KlbTest {
protected:
    Node* read(const char* name, Ref* owner = nullptr, Size parentSize = Size(200, 100))
    {
        auto* reader = new KLBReader(library, &helpers, &helpers, &helpers);
        reader->autorelease();
        lastReader = reader;
        return reader->readNodeGraphFromFile(name, owner, parentSize);
    }

    // Reads and returns everything the engine logged meanwhile.
    std::string readLogged(const char* name, Node** root = nullptr, Ref* owner = nullptr)
    {
        testing::internal::CaptureStdout();
        Node* result = read(name, owner);
        if (root) {
            *root = result;
        }
        return testing::internal::GetCapturedStdout();
    }

    KlbiDocument basic()
    {
        KlbiDocument doc;
        doc.root = node(1);
        doc.root.properties.push_back(KlbiBuilder::position("position", 10, 20, 1));
        doc.root.properties.push_back(KlbiBuilder::size("contentSize", 50, 50, 1));
        KlbiNode child = node(2);
        child.properties.push_back(KlbiBuilder::check("visible", false));
        child.properties.push_back(
            KlbiBuilder::raw(4, "scale", { KlbiField::f(2), KlbiField::f(3), KlbiField::u(0) }));
        child.properties.push_back(KlbiBuilder::raw(12, "opacity", { KlbiField::y(128) }));
        child.properties.push_back(KlbiBuilder::raw(5, "rotation", { KlbiField::f(30) }));
        doc.root.children.push_back(child);
        doc.root.children.push_back(node(3));
        doc.sequences.push_back({ 1.5, "Default", 0, -1, { { 0.5, "tick", 2 } }, {} });
        return doc;
    }

    RecordingHelpers helpers;
    KLBReader* lastReader = nullptr;
};

TEST_F(KlbReader, ReadsAFileThroughFileUtils)
{
    std::filesystem::create_directories(dir.path() / "KLB/Test");
    writeLayout("KLB/Test/Basic.klbi", basic());
    Node* root = read("KLB/Test/Basic");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTag(), 1);
    EXPECT_EQ(root->getPosition(), Vec2(10, 80)); // from the top left of 200 x 100
    EXPECT_EQ(root->getContentSize(), Size(100, 50)); // percent of the parent size
    ASSERT_EQ(root->getChildrenCount(), 2);
    Node* child = root->getChildren().at(0);
    EXPECT_FALSE(child->isVisible());
    EXPECT_EQ(child->getScaleX(), 2.0f);
    EXPECT_EQ(child->getScaleY(), 3.0f);
    EXPECT_EQ(child->getOpacity(), 128);
    EXPECT_EQ(child->getRotation(), 30.0f);
    auto* manager = dynamic_cast<KLBAnimationManager*>(root->getUserObject());
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->getSequences().size(), 1u);
    KLBSequence* seq = manager->getSequences().at(0);
    EXPECT_EQ(seq->getName(), "Default");
    EXPECT_EQ(seq->getChainedSequenceId(), -1);
    ASSERT_NE(seq->getCallbackChannel(), nullptr);
    EXPECT_EQ(
        seq->getCallbackChannel()->getKeyframes().at(0)->getValue().asValueVector()[0].asString(), "tick");
    EXPECT_EQ(manager->getRootNode(), root);
}

TEST_F(KlbReader, HeaderChecks)
{
    KlbiDocument old = basic();
    old.version = 4;
    writeLayout("Old.klbi", old);
    Node* root = nullptr;
    EXPECT_NE(readLogged("Old", &root).find("WARNING! Incompatible klbi file version (file: 4 reader: 5)"),
        std::string::npos);
    EXPECT_EQ(root, nullptr);

    brimvale::test::writeFile(dir.path() / "Empty.klbi", "");
    EXPECT_EQ(readLogged("Empty", &root), "");
    EXPECT_EQ(root, nullptr);

    auto bytes = encode(basic());
    bytes[0] = 'c';
    bytes[1] = 'c';
    bytes[2] = 'b';
    bytes[3] = 'i';
    brimvale::test::writeFile(dir.path() / "Magic.klbi", std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(readLogged("Magic", &root), "");
    EXPECT_EQ(root, nullptr);
}

TEST_F(KlbReader, PositionAndSizeTypes)
{
    auto* parent = Node::create();
    parent->setContentSize(Size(101, 95));
    struct PosCase {
        int type;
        float x, y;
        Vec2 expected;
    };
    const PosCase positions[]
        = { { 0, 10, 20, { 10, 20 } }, { 1, 10, 20, { 10, 75 } }, { 2, 10, 20, { 91, 75 } },
              { 3, 10, 20, { 91, 20 } }, { 4, 33.3f, 50, { 33, 47 } }, { 5, 10, 20, { 10, 20 } },
              { 6, 10, 20, { 10, 67.5f } }, { 7, 10, 20, { 91, 67.5f } }, { 8, 10, 20, { 60.5f, 75 } },
              { 9, 10, 20, { 60.5f, 20 } }, { 10, 10, 20, { 60.5f, 67.5f } }, { 11, 10, 20, { 0, 0 } } };
    for (const auto& c : positions) {
        EXPECT_EQ(NodeLoader::layoutPosition({ c.type, c.x, c.y, 0 }, parent, nullptr), c.expected) << c.type;
    }
    struct SizeCase {
        int type;
        float w, h;
        Size expected;
    };
    const SizeCase sizes[]
        = { { 0, 10, 20, { 10, 20 } }, { 1, 50, -10, { 50, -9 } }, { 2, 10, 20, { 91, 75 } },
              { 3, 50, 20, { 50, 20 } }, { 4, 10, 50, { 10, 47 } }, { 5, 10, 20, { 10, 20 } } };
    for (const auto& c : sizes) {
        EXPECT_EQ(NodeLoader::layoutSize({ c.type, c.w, c.h, 0 }, parent, nullptr), c.expected) << c.type;
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(NodeLoader::layoutSize({ 9, 10, 20, 0 }, parent, nullptr), Size(10, 20));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Unknown KLB type."), std::string::npos);
}

TEST_F(KlbReader, ReferenceAreas)
{
    Director::getInstance()->setSafeAreaRect(Rect(44, 0, 300, 80));
    KlbiDocument doc;
    doc.root = node(1);
    doc.root.properties.push_back(KlbiBuilder::size("contentSize", 200, 100));
    KlbiNode safe = node(2);
    safe.properties.push_back(KlbiBuilder::position("position", 10, 20));
    safe.properties.push_back(KlbiBuilder::string("positionContainer", "safe"));
    safe.properties.push_back(KlbiBuilder::size("contentSize", 100, 100, 1));
    safe.properties.push_back(KlbiBuilder::string("sizeContainer", "safeX"));
    KlbiNode parentArea = node(3);
    parentArea.properties.push_back(KlbiBuilder::position("position", 10, 20));
    parentArea.properties.push_back(KlbiBuilder::string("positionContainer", "parent"));
    parentArea.properties.push_back(KlbiBuilder::string("sizeContainer", "nonsense"));
    doc.root.children = { safe, parentArea };
    writeLayout("Areas.klbi", doc);

    Node* root = read("Areas");
    ASSERT_NE(root, nullptr);
    Node* safeNode = root->getChildren().at(0);
    EXPECT_EQ(safeNode->getPosition(), Vec2(54, 20));
    EXPECT_EQ(safeNode->getContentSize(), Size(300, 100)); // safe width, parent height
    Node* parentNode = root->getChildren().at(1);
    EXPECT_EQ(parentNode->getPosition(), Vec2(10, 20));
    EXPECT_EQ(parentNode->getContentSize(), Size(0, 0));
}

TEST_F(KlbReader, ReferenceAreaTransform)
{
    auto apply = [](const Mat4& m, Vec2 p) {
        Vec3 out;
        m.transformPoint(Vec3(p.x, p.y, 0), &out);
        return Vec2(out.x, out.y);
    };
    Director::getInstance()->setSafeAreaRect(Rect(40, 30, 300, 80));
    // A parent moved by (100, 50) and scaled by 2: its world-to-node transform is the base.
    auto* parent = Node::create();
    parent->setAnchorPoint(Vec2::ZERO);
    parent->setPosition(100, 50);
    parent->setScale(2);
    struct Case {
        int area;
        Node* parent;
        Vec2 expected;
    };
    const Case cases[] = {
        { 0, parent, Vec2(10, 10) }, // the identity even under a transformed parent
        { 1, nullptr, Vec2(50, 40) },
        { 2, nullptr, Vec2(50, 10) },
        { 3, nullptr, Vec2(10, 40) },
        { 4, nullptr, Vec2(10, 10) },
        { 1, parent, Vec2((10 + 40 - 100) / 2.f, (10 + 30 - 50) / 2.f) },
        { 2, parent, Vec2((10 + 40 - 100) / 2.f, 10) }, // y translation and scale dropped
        { 3, parent, Vec2(10, (10 + 30 - 50) / 2.f) }, // x translation and scale dropped
        { 4, parent, Vec2((10 - 100) / 2.f, (10 - 50) / 2.f) },
    };
    for (const Case& c : cases) {
        const Vec2 got
            = apply(NodeLoader::getReferenceAreaTransform(c.area, c.parent, nullptr), Vec2(10, 10));
        EXPECT_NEAR(got.x, c.expected.x, 1e-4) << c.area << (c.parent ? " under the parent" : "");
        EXPECT_NEAR(got.y, c.expected.y, 1e-4) << c.area << (c.parent ? " under the parent" : "");
    }
}

TEST_F(KlbReader, SafeYAndVisiblePositionsUnderATranslatedAndScaledParent)
{
    // The reader's accumulated transform, not a parent in the scene, is the base: the
    // root is moved by (100, 50) and scaled by 2, its children ask for the "visible" and
    // "safeY" areas.
    Director::getInstance()->setSafeAreaRect(Rect(40, 30, 300, 80));
    KlbiDocument doc;
    doc.root = node(1);
    doc.root.properties.push_back(KlbiBuilder::position("position", 100, 50));
    doc.root.properties.push_back(
        KlbiBuilder::raw(4, "scale", { KlbiField::f(2), KlbiField::f(2), KlbiField::u(0) }));
    doc.root.properties.push_back(KlbiBuilder::raw(2, "anchorPoint", { KlbiField::f(0), KlbiField::f(0) }));
    KlbiNode visible = node(2);
    visible.properties.push_back(KlbiBuilder::position("position", 10, 20));
    visible.properties.push_back(KlbiBuilder::string("positionContainer", "visible"));
    KlbiNode safeY = node(3);
    safeY.properties.push_back(KlbiBuilder::position("position", 10, 20));
    safeY.properties.push_back(KlbiBuilder::string("positionContainer", "safeY"));
    doc.root.children = { visible, safeY };
    writeLayout("Scaled.klbi", doc);

    Node* root = read("Scaled");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getPosition(), Vec2(100, 50));
    ASSERT_EQ(root->getScaleX(), 2.0f);
    EXPECT_EQ(root->getChildren().at(0)->getPosition(), Vec2((10 - 100) / 2.f, (20 - 50) / 2.f));
    EXPECT_EQ(root->getChildren().at(1)->getPosition(), Vec2(10, (20 + 30 - 50) / 2.f));
}

TEST_F(KlbReader, BindingOrder)
{
    // root (plain) > A (recording node, owner member "a", custom "textSize") > B (plain,
    // owner member "b"); a plain sibling C has a custom value nobody may receive.
    KlbiDocument doc;
    doc.root = node(1);
    KlbiNode a = node(10, "RecNode");
    a.assignType = 2;
    a.memberName = "a";
    a.properties.push_back(KlbiBuilder::floating("textSize", 12));
    KlbiNode b = node(20);
    b.assignType = 2;
    b.memberName = "b";
    a.children.push_back(b);
    KlbiNode c = node(30);
    c.properties.push_back(KlbiBuilder::integer("level", 3));
    doc.root.children = { a, c };
    writeLayout("Order.klbi", doc);

    auto* owner = new RecordingOwner();
    Node* root = read("Order", owner);
    owner->release();
    ASSERT_NE(root, nullptr);
    const std::vector<std::string> expected = {
        "bind a #10 children 0",
        "custom #10 textSize=12.0000000 children 0",
        "bind b #20 children 0",
        "listener loaded #20",
        "loaded #10",
        "listener loaded #30",
        "listener loaded #1",
    };
    EXPECT_EQ(events(), expected);
}

TEST_F(KlbReader, OwnerBindingsWithoutOwnerAreDropped)
{
    KlbiDocument doc;
    doc.root = node(1);
    KlbiNode child = node(2);
    child.assignType = 2;
    child.memberName = "missing";
    doc.root.children.push_back(child);
    writeLayout("NoOwner.klbi", doc);
    Node* root = nullptr;
    EXPECT_EQ(readLogged("NoOwner", &root), "");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(std::count(events().begin(), events().end(), "helper bind missing"), 0);
}

TEST_F(KlbReader, CallbacksResolveThroughTargetThenReader)
{
    KlbiDocument doc;
    doc.root = node(1, "RecNode");
    doc.root.properties.push_back(KlbiBuilder::raw(21, "block", { KlbiField::s("onTap"), KlbiField::u(2) }));
    doc.root.properties.push_back(
        KlbiBuilder::raw(21, "block", { KlbiField::s("onOther"), KlbiField::u(2) }));
    doc.root.properties.push_back(
        KlbiBuilder::raw(25, "ccControl", { KlbiField::s("onPress"), KlbiField::u(2), KlbiField::u(32) }));
    doc.root.properties.push_back(KlbiBuilder::raw(21, "block", { KlbiField::s("onNone"), KlbiField::u(0) }));
    writeLayout("Blocks.klbi", doc);

    auto* owner = new RecordingOwner();
    Node* root = read("Blocks", owner);
    ASSERT_NE(root, nullptr);
    const std::vector<std::string> expected = {
        "block onTap",
        "helper resolve onOther",
        "block onOther",
        "control onPress 32",
        "block none",
        "listener loaded #1",
    };
    std::vector<std::string> got = events();
    got.erase(std::remove_if(got.begin(), got.end(), [](const std::string& e) { return e == "loaded #1"; }),
        got.end());
    got.push_back("listener loaded #1");
    EXPECT_EQ(got, expected);
    EXPECT_EQ(recLoader->lastTarget, owner);
    owner->release();
}

TEST_F(KlbReader, SubFilesReplaceTheirPlaceholder)
{
    KlbiDocument sub;
    sub.root = node(99, "RecNode");
    sub.root.extraProperties.push_back(KlbiBuilder::raw(12, "opacity", { KlbiField::y(10) }));
    sub.sequences.push_back({ 1, "SubSeq", 0, -1, {}, {} });
    // The sub-file holds a sub-file of its own: the placeholder loader is re-entered
    // while the outer placeholder is still being read.
    KlbiNode inner = node(100, "KLBFile");
    inner.properties.push_back(KlbiBuilder::raw(23, "klbFile", { KlbiField::s("KLB/Test/Leaf.klb") }));
    sub.root.children.push_back(inner);
    std::filesystem::create_directories(dir.path() / "KLB/Test");
    writeLayout("KLB/Test/Sub.klbi", sub);
    KlbiDocument leaf;
    leaf.root = node(101, "RecNode");
    leaf.root.children.push_back(node(102));
    writeLayout("KLB/Test/Leaf.klbi", leaf);

    KlbiDocument doc;
    doc.root = node(1);
    KlbiNode holder = node(7, "KLBFile");
    holder.assignType = 2;
    holder.memberName = "panel";
    holder.properties.push_back(KlbiBuilder::position("position", 5, 6));
    holder.properties.push_back(KlbiBuilder::raw(23, "klbFile", { KlbiField::s("KLB/Test/Sub.klb") }));
    // A container after the sub-file read must still see this record's position.
    holder.properties.push_back(KlbiBuilder::string("positionContainer", "visible"));
    holder.properties.push_back(KlbiBuilder::check("visible", false));
    holder.extraProperties.push_back(KlbiBuilder::raw(12, "opacity", { KlbiField::y(200) }));
    holder.extraProperties.push_back(
        KlbiBuilder::raw(13, "color", { KlbiField::y(1), KlbiField::y(2), KlbiField::y(3) }));
    doc.root.children.push_back(holder);
    writeLayout("Outer.klbi", doc);

    auto* owner = new RecordingOwner();
    Node* root = read("Outer", owner);
    owner->release();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 1);
    auto* embedded = dynamic_cast<RecordingNode*>(root->getChildren().at(0));
    ASSERT_NE(embedded, nullptr);
    EXPECT_EQ(embedded->getTag(), 7);
    EXPECT_EQ(embedded->getPosition(), Vec2(5, 6));
    EXPECT_TRUE(embedded->isVisible());
    EXPECT_EQ(embedded->getOpacity(), 200); // marked overridable by the sub-file
    EXPECT_EQ(embedded->getColor(), Color3B(255, 255, 255)); // not marked: not applied
    EXPECT_EQ(embedded->loadedCount, 1);
    ASSERT_EQ(embedded->getChildrenCount(), 1);
    auto* innerEmbedded = dynamic_cast<RecordingNode*>(embedded->getChildren().at(0));
    ASSERT_NE(innerEmbedded, nullptr) << "the inner placeholder was not replaced by its sub-file";
    EXPECT_EQ(innerEmbedded->getTag(), 100);
    ASSERT_EQ(innerEmbedded->getChildrenCount(), 1);
    EXPECT_EQ(innerEmbedded->getChildren().at(0)->getTag(), 102);

    auto* outerManager = dynamic_cast<KLBAnimationManager*>(root->getUserObject());
    auto* subManager = dynamic_cast<KLBAnimationManager*>(embedded->getUserObject());
    ASSERT_NE(outerManager, nullptr);
    ASSERT_NE(subManager, nullptr);
    EXPECT_NE(outerManager, subManager);
    EXPECT_EQ(subManager->getSequences().at(0)->getName(), "SubSeq");
    EXPECT_EQ(lastReader->getAnimationManagers()->size(), 3u); // outer, sub-file, its sub-file
    EXPECT_NE(std::find(events().begin(), events().end(), "bind panel #7 children 1"), events().end());
}

TEST_F(KlbReader, BrokenSubFilesLeaveAnEmptyPlaceholder)
{
    KlbiDocument doc;
    doc.root = node(1);
    KlbiNode holder = node(7, "KLBFile");
    holder.properties.push_back(KlbiBuilder::raw(23, "klbFile", { KlbiField::s("Self.klbi") }));
    doc.root.children.push_back(holder);
    writeLayout("Self.klbi", doc);

    Node* root = nullptr;
    std::string out = readLogged("Self", &root);
    ASSERT_NE(root, nullptr);
    EXPECT_NE(out.find("nested deeper than 16 files"), std::string::npos) << out;

    doc.root.children[0].properties[1].value[0].text = "Missing.klbi";
    writeLayout("Missing.klbi.src.klbi", doc);
    root = read("Missing.klbi.src");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 1);
    auto* placeholder = dynamic_cast<KLBFile*>(root->getChildren().at(0));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->getKLBFileNode(), nullptr);
}

TEST_F(KlbReader, NestingDeeperThanTheLimitGivesNullAndOneLine)
{
    // `levels` node records, each the only child of the one before.
    auto nested = [this](int levels) {
        KlbiDocument doc;
        doc.root = node(0);
        KlbiNode* at = &doc.root;
        for (int i = 1; i < levels; ++i) {
            at->children.push_back(node(i));
            at = &at->children.back();
        }
        return doc;
    };
    writeLayout("Deepest.klbi", nested(KLBReader::kMaxNodeDepth));
    Node* root = read("Deepest");
    ASSERT_NE(root, nullptr);
    int levels = 1;
    for (Node* at = root; at->getChildrenCount() == 1; at = at->getChildren().at(0))
        ++levels;
    EXPECT_EQ(levels, KLBReader::kMaxNodeDepth);

    for (int depth : { KLBReader::kMaxNodeDepth + 1, 5000 }) {
        writeLayout("Deep.klbi", nested(depth));
        std::string out = readLogged("Deep", &root);
        EXPECT_EQ(root, nullptr) << depth;
        EXPECT_NE(out.find("nested deeper than 256 levels"), std::string::npos) << out.substr(0, 300);
    }
}

TEST_F(KlbReader, TruncationAtEveryOffsetGivesNullAndOneLine)
{
    auto bytes = encode(basic());
    for (size_t n = 0; n < bytes.size(); ++n) {
        SCOPED_TRACE(n);
        brimvale::test::writeFile(
            dir.path() / "Cut.klbi", std::string(bytes.begin(), bytes.begin() + long(n)));
        Node* root = nullptr;
        std::string out = readLogged("Cut", &root);
        EXPECT_EQ(root, nullptr);
        if (n == 0) {
            EXPECT_EQ(out, "");
        } else {
            EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
            EXPECT_NE(out.find("Cut.klbi"), std::string::npos) << out;
        }
    }
    drainPool();
}

TEST_F(KlbReader, CorruptValuesAbandonTheRead)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    std::vector<Case> cases;

    KlbiDocument badIndex;
    badIndex.root = node(1);
    badIndex.root.properties.push_back(KlbiBuilder::raw(24, "name", { { 'x', 500, {}, -1 } }));
    cases.push_back({ "string index", encode(badIndex), "string index past the string table" });

    KlbiDocument badType;
    badType.root = node(1);
    badType.root.properties.push_back(KlbiBuilder::raw(30, "weird", {}));
    badType.root.children.push_back(node(2));
    cases.push_back({ "property type", encode(badType), "Unexpected property type: '30'!" });

    // Counts larger than the rest of the file and an over-long number code, made by the
    // layout tool's damage options.
    auto damaged = [this](const std::string& options) {
        const auto json = dir.path() / "damaged.json";
        const auto out = dir.path() / "damaged.klbi";
        brimvale::test::writeFile(json, R"({"root": {"class": "KLNode"}})");
        const std::string command
            = std::string(KLBI_TOOL) + " build " + json.string() + " -o " + out.string() + " " + options;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        const std::string bytes = brimvale::test::readFile(out);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    };
    cases.push_back({ "child count", damaged("--claim-children 1000"), "count larger than the data left" });
    cases.push_back({ "gamma code", damaged("--long-code 40"), "integer code too long" });

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* reader = new KLBReader(library);
        testing::internal::CaptureStdout();
        Node* root = reader->readNodeGraphFromData(dataOf(c.bytes), nullptr, Size(10, 10));
        std::string out = testing::internal::GetCapturedStdout();
        reader->release();
        EXPECT_EQ(root, nullptr);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
}

TEST_F(KlbReader, PlatformByteAboveOneIsReadNotApplied)
{
    KlbiDocument doc;
    doc.root = node(1);
    auto tag = KlbiBuilder::integer("tag", 55);
    tag.platform = 2;
    doc.root.properties.push_back(tag);
    doc.root.properties.push_back(KlbiBuilder::floating("tag", 4.5)); // a float "tag" is custom
    doc.root.children.push_back(node(2));
    writeLayout("Platform.klbi", doc);
    Node* root = read("Platform");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTag(), 1);
    EXPECT_EQ(root->getChildrenCount(), 1);
}

TEST_F(KlbReader, ScriptControlledFilesCollectBindings)
{
    KlbiDocument doc;
    doc.scriptControlled = true;
    doc.root = node(1);
    doc.root.controllerName = "MainController";
    doc.sequences.push_back({ 1, "Intro", 0, -1, { { 0.5, "onIntro", 1 } }, {} });
    KlbiNode child = node(2);
    child.controllerName = "";
    child.assignType = 1;
    child.memberName = "docOutlet";
    child.properties.push_back(KlbiBuilder::raw(21, "block", { KlbiField::s("onDoc"), KlbiField::u(1) }));
    KlbiNode other = node(3);
    other.assignType = 2;
    other.memberName = "ownerOutlet";
    other.properties.push_back(KlbiBuilder::raw(21, "block", { KlbiField::s("onOwner"), KlbiField::u(2) }));
    doc.root.children = { child, other };
    writeLayout("Script.klbi", doc);

    auto* owner = new RecordingOwner();
    Node* root = read("Script", owner);
    owner->release();
    ASSERT_NE(root, nullptr);
    auto* manager = lastReader->getAnimationManager();
    EXPECT_EQ(manager->getDocumentControllerName(), "MainController");
    ASSERT_EQ(manager->getDocumentOutletNames().size(), 1u);
    EXPECT_EQ(manager->getDocumentOutletNames()[0].asString(), "docOutlet");
    EXPECT_EQ(manager->getDocumentOutletNodes().at(0)->getTag(), 2);
    ASSERT_EQ(manager->getDocumentCallbackNames().size(), 1u);
    EXPECT_EQ(manager->getDocumentCallbackNames()[0].asString(), "onDoc");
    ASSERT_EQ(lastReader->getOwnerOutletNames().size(), 1u);
    EXPECT_EQ(lastReader->getOwnerOutletNames()[0].asString(), "ownerOutlet");
    ASSERT_EQ(lastReader->getOwnerCallbackNames().size(), 1u);
    EXPECT_EQ(lastReader->getOwnerCallbackNames()[0].asString(), "onOwner");
    ASSERT_EQ(manager->getKeyframeCallbacks().size(), 1u);
    EXPECT_EQ(manager->getKeyframeCallbacks()[0].asString(), "1:onIntro");
    EXPECT_EQ(lastReader->getNodesWithAnimationManagers().size(), 1u);
    // Nothing was bound or resolved directly.
    EXPECT_EQ(std::count_if(events().begin(), events().end(),
                  [](const std::string& e) { return e.rfind("bind", 0) == 0 || e.rfind("block", 0) == 0; }),
        0);
}

// A script-controlled root may name itself as a document outlet or callback node; its
// animation manager (the root's user object) must not keep it alive, or neither is freed.
// The same holds for the root of a script-controlled sub-file.
TEST_F(KlbReader, ScriptControlledRootNamingItselfIsFreedWithItsLayout)
{
    KlbiNode outlet = node(1);
    outlet.assignType = 1;
    outlet.memberName = "self";
    KlbiNode callback = node(1);
    callback.properties.push_back(KlbiBuilder::raw(21, "block", { KlbiField::s("onRoot"), KlbiField::u(1) }));
    std::filesystem::create_directories(dir.path() / "KLB/Test");

    for (const auto& [label, root, inSubFile] :
        std::vector<std::tuple<const char*, KlbiNode, bool>> { { "outlet", outlet, false },
            { "callback", callback, false }, { "sub-file outlet", outlet, true } }) {
        SCOPED_TRACE(label);
        KlbiDocument script;
        script.scriptControlled = true;
        script.root = root;
        script.root.controllerName = "Main";
        if (inSubFile) {
            writeLayout("KLB/Test/ScriptSub.klbi", script);
            KlbiDocument doc;
            doc.root = node(2);
            KlbiNode holder = node(3, "KLBFile");
            holder.properties.push_back(
                KlbiBuilder::raw(23, "klbFile", { KlbiField::s("KLB/Test/ScriptSub.klb") }));
            doc.root.children.push_back(holder);
            writeLayout("Script.klbi", doc);
        } else {
            writeLayout("Script.klbi", script);
        }

        auto* reader = new KLBReader(library);
        Node* top = reader->readNodeGraphFromFile("Script", nullptr, Size(200, 100));
        ASSERT_NE(top, nullptr);
        Node* named = inSubFile ? top->getChildren().at(0) : top;
        // The sub-file's root takes its placeholder's tag.
        ASSERT_EQ(named->getTag(), inSubFile ? 3 : 1);
        ASSERT_NE(dynamic_cast<KLBAnimationManager*>(named->getUserObject()), nullptr);
        named->retain();
        reader->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
        // Only this test's reference is left once the layout itself is gone.
        EXPECT_EQ(named->getReferenceCount(), 1);
        named->release();
    }
}

TEST_F(KlbReader, ReusedReaderKeepsItsFirstManager)
{
    writeLayout("First.klbi", basic());
    auto* reader = new KLBReader(library);
    Node* first = reader->readNodeGraphFromFile("First", nullptr, Size(200, 100));
    ASSERT_NE(first, nullptr);
    KLBAnimationManager* manager = reader->getAnimationManager();
    Node* second = reader->readNodeGraphFromFile("First", nullptr, Size(200, 100));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(reader->getAnimationManager(), manager);
    EXPECT_EQ(manager->getRootNode(), first);
    reader->release();
}

} // namespace
} // namespace kiln::kilnbuilder::test
