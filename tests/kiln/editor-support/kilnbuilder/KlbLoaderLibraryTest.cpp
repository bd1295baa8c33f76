// The loader library: replacing and removing loaders, the process-wide instance, and the
// message for a class without a loader.

#include "KlbTestSupport.h"

namespace kiln::kilnbuilder::test {
namespace {

class KlbLoaderLibrary : public KlbTest { };

TEST_F(KlbLoaderLibrary, RegisteringAgainReplacesAndReleasesTheOldLoader)
{
    auto* first = NodeLoader::loader();
    first->retain(); // the test's own hold, so the count can be watched
    library->registerNodeLoader("Thing", first);
    EXPECT_EQ(first->getReferenceCount(), 3); // creation (pool), test, library
    auto* second = NodeLoader::loader();
    library->registerNodeLoader("Thing", second);
    EXPECT_EQ(library->getNodeLoader("Thing"), second);
    EXPECT_EQ(first->getReferenceCount(), 2);

    library->unregisterNodeLoader("Thing");
    EXPECT_EQ(library->getNodeLoader("Thing"), nullptr);
    library->unregisterNodeLoader("Thing"); // unknown name: nothing happens
    first->release();
}

TEST_F(KlbLoaderLibrary, SharedInstanceRegistersTheDefaultsOnce)
{
    auto* shared = NodeLoaderLibrary::getInstance();
    NodeLoader* plain = shared->getNodeLoader("KLNode");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(NodeLoaderLibrary::getInstance(), shared);
    EXPECT_EQ(shared->getNodeLoader("KLNode"), plain);
    NodeLoaderLibrary::destroyInstance();
}

TEST_F(KlbLoaderLibrary, UnknownClassIsReportedAndAbandonsTheRead)
{
    KlbiDocument doc;
    doc.root = node(1);
    doc.root.children.push_back(node(2, "NoSuchWidget"));
    doc.root.children.push_back(node(3));
    writeLayout("Unknown.klbi", doc);

    auto* reader = new KLBReader(library);
    testing::internal::CaptureStdout();
    EXPECT_EQ(reader->readNodeGraphFromFile("Unknown", nullptr, Size(10, 10)), nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    reader->release();
    EXPECT_NE(out.find("no corresponding node loader for NoSuchWidget"), std::string::npos) << out;
}

} // namespace
} // namespace kiln::kilnbuilder::test
