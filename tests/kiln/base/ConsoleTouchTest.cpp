#include "kiln/2d/Node.h"
#include "kiln/2d/Scene.h"
#include "kiln/EngineTest.h"
#include "kiln/base/Console.h"
#include "kiln/base/Director.h"
#include "kiln/base/Scheduler.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/SizedGLView.h"
#include "support/GlTestContext.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kiln {
namespace {

// Notes every touch the console hands to the view, as "begin x,y", "move x,y", "end x,y".
class RecordingView : public test::SizedGLView {
public:
    static RecordingView* create()
    {
        auto* view = new RecordingView();
        view->setFrameSize(320, 240);
        view->autorelease();
        return view;
    }
    void handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]) override
    {
        note("begin", num, ids, xs, ys);
    }
    void handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]) override
    {
        note("move", num, ids, xs, ys);
    }
    void handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]) override
    {
        note("end", num, ids, xs, ys);
    }
    std::vector<std::string> touches;
    std::vector<intptr_t> ids;

private:
    void note(const char* kind, int num, intptr_t touchIds[], float xs[], float ys[])
    {
        ASSERT_EQ(num, 1);
        char text[64];
        std::snprintf(text, sizeof(text), "%s %.4f,%.4f", kind, xs[0], ys[0]);
        touches.emplace_back(text);
        ids.push_back(touchIds[0]);
    }
};

class ConsoleTouchTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(brimvale::test::GlTestContext::ensure());
        GL::invalidateStateCache();
        view = RecordingView::create();
        Director::getInstance()->setOpenGLView(view);
        int pair[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        fd = pair[0];
        peer = pair[1];
    }
    void TearDown() override
    {
        close(fd);
        close(peer);
        drainPool();
        EngineTest::TearDown();
        GL::invalidateStateCache();
    }
    void touch(const std::string& args) { run("touch", args); }
    void run(const std::string& name, const std::string& args)
    {
        Director::getInstance()->getConsole()->getCommand(name)->commandGeneric(fd, args);
    }
    std::string received()
    {
        std::string text;
        char buffer[4096];
        ssize_t got;
        while ((got = recv(peer, buffer, sizeof(buffer), MSG_DONTWAIT)) > 0) {
            text.append(buffer, static_cast<size_t>(got));
        }
        return text;
    }
    static void runMainThreadTasks() { Director::getInstance()->getScheduler()->update(0); }

    RecordingView* view = nullptr;
    int fd = -1;
    int peer = -1;
};

TEST_F(ConsoleTouchTest, SwipeQueuesBeginStepsAndEndForTheMainThread)
{
    touch("swipe 0 0 3 1");
    EXPECT_TRUE(view->touches.empty()); // nothing happens until the main thread runs its queue
    runMainThreadTasks();
    EXPECT_EQ(view->touches,
        (std::vector<std::string> {
            "begin 0.0000,0.0000", "move 1.0000,0.3333", "move 2.0000,0.8333", "end 3.0000,1.0000" }));
    ASSERT_EQ(view->ids.size(), 4u);
    EXPECT_EQ(view->ids.front(), view->ids.back()); // one touch id for the whole swipe

    view->touches.clear();
    touch("swipe 0 0 1 0");
    runMainThreadTasks();
    EXPECT_EQ(view->touches, (std::vector<std::string> { "begin 0.0000,0.0000", "end 1.0000,0.0000" }));

    // Steps go from start toward end along the longer axis, here y downward.
    view->touches.clear();
    touch("swipe 5 3 5 0");
    runMainThreadTasks();
    EXPECT_EQ(view->touches,
        (std::vector<std::string> {
            "begin 5.0000,3.0000", "move 5.0000,2.0000", "move 5.0000,1.0000", "end 5.0000,0.0000" }));
}

TEST_F(ConsoleTouchTest, TapBeginsAndEndsOneTouch)
{
    touch("tap 10 20");
    runMainThreadTasks();
    EXPECT_EQ(view->touches, (std::vector<std::string> { "begin 10.0000,20.0000", "end 10.0000,20.0000" }));
    touch("tap 10 x");
    runMainThreadTasks();
    EXPECT_EQ(view->touches.size(), 2u);
}

TEST_F(ConsoleTouchTest, ResolutionProjectionAndSceneGraphCommands)
{
    run("resolution", "640 480 2");
    EXPECT_EQ(view->getDesignResolutionSize(), Size(320, 240)); // applied on the main thread
    runMainThreadTasks();
    EXPECT_EQ(view->getDesignResolutionSize(), Size(640, 480));
    EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::SHOW_ALL);
    run("resolution", "");
    std::string info = received();
    EXPECT_EQ(info.rfind("Window Size:\n\t320 x 240 (points)\n", 0), 0u) << info;
    EXPECT_NE(info.find("\t640 x 480 (design resolution)\nResolution Policy: 2\n"), std::string::npos)
        << info;

    run("projection", "2d");
    runMainThreadTasks();
    run("projection", "");
    EXPECT_EQ(received(), "Current projection: 2d\n");

    Scene* scene = Scene::create();
    Node* child = Node::create();
    child->addChild(Node::create());
    scene->addChild(child);
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop();
    run("scenegraph", "");
    runMainThreadTasks();
    std::string graph = received();
    EXPECT_EQ(graph.rfind("\n ", 0), 0u) << graph;
    EXPECT_NE(graph.find("\n- "), std::string::npos) << graph;
    EXPECT_NE(graph.find("\n-- "), std::string::npos) << graph;
    // The scene, its default camera, the child and the grandchild.
    EXPECT_NE(graph.find("Total Nodes: 4\n> "), std::string::npos) << graph;
}

} // namespace
} // namespace kiln
