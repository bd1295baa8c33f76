// The transition kinds driven through Director::mainLoop at exactly 1/60 s per frame:
// the fade through black, the cross-fade of snapshots, the slides, the mask and fade-over
// transitions, and the state every kind leaves the two scenes in.
#include "kiln/2d/CallbackTransition.h"
#include "kiln/2d/LayerColor.h"
#include "kiln/2d/RenderTexture.h"
#include "kiln/2d/TransitionCrossFade.h"
#include "kiln/2d/TransitionFade.h"
#include "kiln/2d/TransitionSlideInL.h"
#include "kiln/2d/TransitionSlideInR.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/RefPtr.h"
#include "kiln/extensions/KLTransitionFadeOver.h"
#include "kiln/extensions/KLTransitionWithMask.h"
#include "kiln/input/InputTestSupport.h"
#include "kiln/platform/TestImages.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/SceneTestSupport.h"
#include "support/TempDir.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace kiln::test {
namespace {

using Pixel = std::array<int, 4>;
using Log = std::vector<std::string>;
using extension::KLTransitionFadeOver;
using extension::KLTransitionWithMask;

const Pixel kRed { 255, 0, 0, 255 };
const Pixel kGreen { 0, 255, 0, 255 };

// A full-window colour layer that counts its draws.
class CountingLayer : public LayerColor {
public:
    static CountingLayer* create(const Color4B& color)
    {
        return createAutoreleased(
            new CountingLayer(), [&](CountingLayer* l) { return l->initWithColor(color); });
    }
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override
    {
        ++draws;
        LayerColor::draw(renderer, transform, flags);
    }
    int draws = 0;
};

// A scene of one colour that logs when it finished entering.
class ColourScene : public Scene {
public:
    static ColourScene* create(const Color4B& color, Log* log = nullptr, const std::string& name = "")
    {
        auto* scene = new ColourScene();
        scene->_log = log;
        scene->_label = name;
        return createAutoreleased(scene, [&](ColourScene* s) {
            if (!s->init())
                return false;
            s->layer = CountingLayer::create(color);
            s->addChild(s->layer);
            return true;
        });
    }
    void onEnterTransitionDidFinish() override
    {
        if (_log)
            _log->push_back(_label + " enterFinished");
        Scene::onEnterTransitionDidFinish();
    }
    CountingLayer* layer = nullptr;

private:
    Log* _log = nullptr;
    std::string _label;
};

class TransitionKindsTest : public SceneTest {
protected:
    // Starts the director on red and installs `make(green)` with replaceScene.
    template <typename Make> Scene* startTransition(Make make)
    {
        Director* director = startDirector();
        director->setClearColor(Color4F(0, 0, 0, 1));
        red = keep(ColourScene::create(Color4B(255, 0, 0, 255), &log, "red"));
        green = keep(ColourScene::create(Color4B(0, 255, 0, 255), &log, "green"));
        director->runWithScene(red);
        tick();
        Scene* transition = keep(make(green));
        EXPECT_NE(transition, nullptr);
        if (transition)
            director->replaceScene(transition);
        return transition;
    }

    // One frame of the real loop, 1/60 s after the previous one (steps of 16667, 16667
    // and 16666 microseconds keep every third frame on the exact time line); the frame's
    // autorelease pool is drained.
    void tick()
    {
        clock.advance(std::chrono::microseconds(++_frame % 3 == 0 ? 16666 : 16667));
        Director::getInstance()->mainLoop();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    // Ticks until `scene` runs, at most `limit` frames; the number of frames taken.
    int runUntil(Scene* scene, int limit)
    {
        for (int i = 1; i <= limit; ++i) {
            tick();
            if (Director::getInstance()->getRunningScene() == scene)
                return i;
        }
        return -1;
    }
    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
    // Keeps a node alive past the frame's pool drain until the test ends.
    template <typename T> T* keep(T* node)
    {
        if (node)
            _kept.emplace_back(node);
        return node;
    }
    void TearDown() override
    {
        _kept.clear();
        SceneTest::TearDown();
    }
    // Drops the kept nodes and the director, for the next case of a table.
    void restart()
    {
        _kept.clear();
        log.clear();
        Director::destroyInstance();
        drainPool();
    }

    ManualClock clock;
    Log log;
    ColourScene* red = nullptr;
    ColourScene* green = nullptr;

private:
    std::vector<RefPtr<Node>> _kept;
    int _frame = 0;
};

TEST_F(TransitionKindsTest, FadeGoesThroughBlackAndCallsBackOnce)
{
    startTransition([this](Scene* in) {
        return CallbackTransition<TransitionFade>::create(1.0f, in, [this] { log.push_back("callback"); });
    });
    tick(); // the transition enters and starts its fade
    EXPECT_EQ(pixel(160, 120), kRed);
    log.clear();

    // A touch claimed before the fade still ends; one begun during it is dropped.
    int began = 0;
    int ended = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) { return ++began, true; };
    listener->onTouchEnded = [&](Touch*, Event*) { ++ended; };
    dispatcher()->addEventListenerWithFixedPriority(listener, 1);

    // The first step of an action only starts its clock: black after 1 + 30 frames (the
    // fade-out may have begun by a fraction of a step).
    for (int i = 0; i < 31; ++i)
        tick();
    const Pixel dark = pixel(160, 120);
    EXPECT_LE(std::max({ dark[0], dark[1], dark[2] }), 1) << dark[0] << "," << dark[1] << "," << dark[2];
    EXPECT_FALSE(red->isVisible());
    EXPECT_TRUE(green->isVisible());
    TouchSequence touch(1);
    touch.dispatch(dispatcher(), EventTouch::EventCode::BEGAN);
    touch.dispatch(dispatcher(), EventTouch::EventCode::ENDED);
    EXPECT_EQ(began, 0);
    EXPECT_EQ(ended, 0);

    // The fade-out's last step ends in finish; the hand-over follows one tick later.
    for (int i = 0; i < 30; ++i)
        tick();
    EXPECT_NE(Director::getInstance()->getRunningScene(), green);
    EXPECT_EQ(pixel(160, 120), kGreen);
    tick();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), green);
    EXPECT_EQ(pixel(160, 120), kGreen);
    EXPECT_EQ(log, (Log { "green enterFinished", "callback" }));
    EXPECT_TRUE(dispatcher()->isTouchEnabled());
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(TransitionKindsTest, CrossFadeBlendsSnapshotsMonotonicallyWithoutDrawingTheScenes)
{
    startTransition([](Scene* in) { return TransitionCrossFade::create(0.5f, in); });
    tick();
    const int redDraws = red->layer->draws;
    const int greenDraws = green->layer->draws;
    int lastRed = 256;
    int lastGreen = -1;
    int frames = 0;
    while (Director::getInstance()->getRunningScene() != green && frames < 60) {
        tick();
        ++frames;
        if (Director::getInstance()->getRunningScene() == green)
            break;
        // Only the snapshots are drawn while it runs (one visit each at the start).
        EXPECT_EQ(red->layer->draws, redDraws);
        EXPECT_EQ(green->layer->draws, greenDraws);
        const Pixel p = pixel(160, 120);
        if (p[0] == 0 || p[1] == 255)
            continue; // the fade has ended; the hand-over is due
        if (frames > 1) {
            EXPECT_GT(p[0], 0) << "frame " << frames;
            EXPECT_LT(p[0], 255) << "frame " << frames;
            EXPECT_GT(p[1], 0) << "frame " << frames;
            EXPECT_LT(p[1], 255) << "frame " << frames;
        }
        EXPECT_LE(p[0], lastRed);
        EXPECT_GE(p[1], lastGreen);
        lastRed = p[0];
        lastGreen = p[1];
    }
    EXPECT_EQ(Director::getInstance()->getRunningScene(), green);
}

TEST_F(TransitionKindsTest, SlideFromTheLeftEasesOut)
{
    startTransition([](Scene* in) { return TransitionSlideInL::create(1.0f, in); });
    const float w = 320.0f;
    tick();
    EXPECT_FLOAT_EQ(green->getPositionX(), -(w - 0.5f));
    // Start tick plus 30 frames: half the duration.
    for (int i = 0; i < 31; ++i)
        tick();
    const float expected = -(w - 0.5f) * (1.0f - std::sqrt(0.5f));
    EXPECT_NEAR(green->getPositionX(), expected, 0.5f);
    EXPECT_NEAR(red->getPositionX(), (w - 0.5f) * std::sqrt(0.5f), 0.5f);
    // The outgoing scene is drawn over the incoming one.
    EXPECT_EQ(pixel(1, 120), kGreen);
    EXPECT_EQ(pixel(319, 120), kRed);
}

TEST_F(TransitionKindsTest, EveryKindFinishesAndLeavesTheScenesAtRest)
{
    struct Kind {
        const char* name;
        std::function<Scene*(Scene*, std::function<void()>)> make;
    };
    const Kind kinds[] = {
        { "fade", [](Scene* s, auto cb) { return CallbackTransition<TransitionFade>::create(0.2f, s, cb); } },
        { "fade-over",
            [](Scene* s, auto cb) { return CallbackTransition<KLTransitionFadeOver>::create(0.2f, s, cb); } },
        { "cross-fade",
            [](Scene* s, auto cb) { return CallbackTransition<TransitionCrossFade>::create(0.2f, s, cb); } },
        { "slide-in-right",
            [](Scene* s, auto cb) { return CallbackTransition<TransitionSlideInR>::create(0.2f, s, cb); } },
        { "slide-in-left",
            [](Scene* s, auto cb) { return CallbackTransition<TransitionSlideInL>::create(0.2f, s, cb); } },
        { "mask",
            [](Scene* s, auto cb) {
                auto* t = CallbackTransition<KLTransitionWithMask>::create(0.2f, s, cb);
                t->setMaskFile("no-such-mask.png");
                return t;
            } },
    };
    for (const Kind& kind : kinds) {
        int calls = 0;
        Scene* transition = startTransition([&](Scene* in) { return kind.make(in, [&calls] { ++calls; }); });
        green->setScale(2.0f);
        green->setRotation(30.0f);
        green->setAdditionalTransform(Mat4::IDENTITY);
        ASSERT_NE(transition, nullptr) << kind.name;
        EXPECT_GT(runUntil(green, 40), 0) << kind.name;
        EXPECT_EQ(calls, 1) << kind.name;
        EXPECT_EQ(green->getPosition(), Vec2::ZERO) << kind.name;
        EXPECT_EQ(green->getScale(), 1.0f) << kind.name;
        EXPECT_EQ(green->getRotation(), 0.0f) << kind.name;
        EXPECT_EQ(green->getNodeToParentTransform(), Mat4::IDENTITY) << kind.name;
        EXPECT_TRUE(red->isVisible()) << kind.name;
        EXPECT_EQ(red->getPosition(), Vec2::ZERO) << kind.name;
        EXPECT_TRUE(dispatcher()->isTouchEnabled()) << kind.name;
        tick();
        EXPECT_EQ(pixel(160, 120), kGreen) << kind.name;
        restart();
        drainPool();
    }
}

TEST_F(TransitionKindsTest, SlideWithoutRunningSceneStillFinishes)
{
    startDirector();
    Scene* in = keep(Scene::create());
    Director::getInstance()->runWithScene(TransitionSlideInL::create(0.2f, in));
    EXPECT_GT(runUntil(in, 40), 0);
    EXPECT_TRUE(dispatcher()->isTouchEnabled());
}

TEST_F(TransitionKindsTest, WithoutARenderTextureCrossFadeAndFadeOverChangeScenesAtOnce)
{
    for (bool fadeOver : { false, true }) {
        Director* director = Director::getInstance();
        // A window without width: no render texture can be made for the snapshot.
        view = SizedGLView::create(320, 240);
        view->setDesignSize(0, 240);
        director->setOpenGLView(view);
        director->setProjection(Director::Projection::_2D);
        director->runWithScene(Scene::create());
        tick();
        Scene* in = keep(Scene::create());
        director->replaceScene(fadeOver ? static_cast<Scene*>(KLTransitionFadeOver::create(5.0f, in))
                                        : TransitionCrossFade::create(5.0f, in));
        EXPECT_GT(runUntil(in, 4), 0) << (fadeOver ? "fade-over" : "cross-fade");
        EXPECT_TRUE(dispatcher()->isTouchEnabled());
        restart();
    }
}

// Without a mask file the mask unit is empty (texture 0, which samples opaque): the
// darkening picture of the outgoing scene covers the window.
TEST_F(TransitionKindsTest, MaskWithoutItsFileDarkensAndFinishesAfterItsDuration)
{
    KLTransitionWithMask* mask = nullptr;
    startTransition([&](Scene* in) {
        // The framework registers the mask program at start.
        registerFrameworkPrograms();
        mask = KLTransitionWithMask::create(1.0f, in);
        mask->setMaskFile("no-such-mask.png");
        return mask;
    });
    tick();
    EXPECT_EQ(mask->getMaskTexture(), nullptr);
    // Half way: the outgoing picture at half brightness.
    for (int i = 0; i < 30; ++i)
        tick();
    EXPECT_NEAR(mask->getInterpolator(), 0.5f, 1e-3f);
    EXPECT_NEAR(pixel(160, 120)[0], 128, 3);
    EXPECT_EQ(pixel(160, 120)[1], 0);
    for (int i = 0; i < 30; ++i)
        tick();
    EXPECT_FLOAT_EQ(mask->getInterpolator(), 1.0f);
    EXPECT_GT(runUntil(green, 3), 0);
}

// A real mask picture: opaque in its middle half, transparent around it. Half way, the
// mask is sampled from unit 1 at scale 2.5 around the centre: the outgoing picture (at
// half brightness) shows in the middle, the incoming scene where the mask is clear.
TEST_F(TransitionKindsTest, MaskPictureCutsTheOutgoingSceneAtItsHalfWayScale)
{
    brimvale::test::TempDir dir;
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool inside = x >= 16 && x < 48 && y >= 16 && y < 48;
            pixels.insert(pixels.end(), { 255, 255, 255, static_cast<uint8_t>(inside ? 255 : 0) });
        }
    }
    const std::string maskPath = dir.file("mask.png");
    brimvale::test::writeFile(maskPath, kiln_test::encodePng(64, 64, PNG_COLOR_TYPE_RGBA, pixels));

    KLTransitionWithMask* mask = nullptr;
    startTransition([&](Scene* in) {
        registerFrameworkPrograms();
        mask = KLTransitionWithMask::create(1.0f, in);
        mask->setMaskFile(maskPath);
        return mask;
    });
    tick();
    ASSERT_NE(mask->getMaskTexture(), nullptr);
    for (int i = 0; i < 30; ++i)
        tick();
    ASSERT_NEAR(mask->getInterpolator(), 0.5f, 1e-3f);
    // Centre: mask coordinate 0.5, inside the opaque square.
    EXPECT_NEAR(pixel(160, 120)[0], 128, 3);
    EXPECT_EQ(pixel(160, 120)[1], 0);
    // 48 pixels right of the centre: texture x 0.65, mask x 0.875, outside the square.
    EXPECT_EQ(pixel(208, 120), (std::array<int, 4> { 0, 255, 0, 255 }));
    // 20 pixels right (mask x 0.656): still inside.
    EXPECT_NEAR(pixel(180, 120)[0], 128, 3);
    EXPECT_GT(runUntil(green, 40), 0);
}

TEST_F(TransitionKindsTest, FadeOverSharesOneRenderTextureAboveEverything)
{
    Scene* first = startTransition(
        [](Scene* in) { return CallbackTransition<KLTransitionFadeOver>::create(0.2f, in, nullptr); });
    tick();
    RenderTexture* shared = KLTransitionFadeOver::getSharedRenderTexture();
    ASSERT_NE(shared, nullptr);
    auto* layer = static_cast<KLTransitionFadeOver*>(first)->getLayer();
    EXPECT_EQ(layer->getLocalZOrder(), 1073741824.0f);
    EXPECT_EQ(shared->getParent(), layer);
    EXPECT_GT(runUntil(green, 30), 0);
    // The callback variant leaves the layer (and the picture) in the old transition.
    EXPECT_EQ(shared->getParent(), layer);

    Scene* next = keep(ColourScene::create(Color4B(0, 0, 255, 255)));
    auto* second = CallbackTransition<KLTransitionFadeOver>::create(0.2f, next, nullptr);
    Director::getInstance()->replaceScene(second);
    tick();
    EXPECT_EQ(KLTransitionFadeOver::getSharedRenderTexture(), shared);
    EXPECT_EQ(shared->getParent(), second->getLayer());
    EXPECT_GT(runUntil(next, 30), 0);
}

} // namespace
} // namespace kiln::test
