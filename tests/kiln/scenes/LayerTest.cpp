// Layers: colour and gradient fills read back from the window, corner colours of the
// gradient, and the listeners a layer keeps for touches and keys.
#include "kiln/2d/Layer.h"
#include "kiln/2d/LayerColor.h"
#include "kiln/2d/LayerGradient.h"
#include "kiln/base/EventListenerKeyboard.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/input/InputTestSupport.h"
#include "kiln/renderer/SceneTestSupport.h"

#include <cmath>

namespace kiln::test {
namespace {

using Pixel = std::array<int, 4>;

class LayerTest : public SceneTest {
protected:
    Scene* runScene()
    {
        Director* director = startDirector();
        director->setClearColor(Color4F(0, 0, 0, 1));
        Scene* scene = Scene::create();
        director->runWithScene(scene);
        return scene;
    }
};

// Counts the touches it is offered; keeps the layer's claim-everything default.
class CountingLayer : public LayerColor {
public:
    static CountingLayer* create(const Color4B& color)
    {
        return createAutoreleased(
            new CountingLayer(), [&](CountingLayer* l) { return l->initWithColor(color); });
    }
    bool onTouchBegan(Touch* touch, Event* event) override
    {
        ++began;
        return LayerColor::onTouchBegan(touch, event);
    }
    void onTouchesBegan(const std::vector<Touch*>& touches, Event*) override { began += int(touches.size()); }
    void onTouchEnded(Touch*, Event*) override { ++ended; }
    int began = 0;
    int ended = 0;
};

TEST_F(LayerTest, ColourLayerFillsTheWindow)
{
    Scene* scene = runScene();
    LayerColor* layer = LayerColor::create(Color4B(255, 0, 0, 255));
    scene->addChild(layer);
    frame();
    for (auto [x, y] : { std::pair { 0, 0 }, { 319, 0 }, { 0, 239 }, { 319, 239 }, { 160, 120 } })
        EXPECT_EQ(pixel(x, y), (Pixel { 255, 0, 0, 255 })) << x << "," << y;
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawnBatches(), 1u);
    EXPECT_EQ(layer->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);

    // Half opacity blends over black with straight alpha.
    layer->setOpacity(128);
    frame();
    EXPECT_NEAR(pixel(160, 120)[0], 128, 1);
}

TEST_F(LayerTest, TransparentColourLayerDrawsNothingButStillTakesTouches)
{
    Scene* scene = runScene();
    CountingLayer* layer = CountingLayer::create(Color4B(255, 0, 0, 0));
    layer->setTouchMode(Layer::ONE_BY_ONE);
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    frame();
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawnBatches(), 0u);
    EXPECT_EQ(pixel(160, 120), (Pixel { 0, 0, 0, 255 }));

    TouchSequence touch(1);
    touch.dispatch(Director::getInstance()->getEventDispatcher(), EventTouch::EventCode::BEGAN);
    touch.dispatch(Director::getInstance()->getEventDispatcher(), EventTouch::EventCode::ENDED);
    EXPECT_EQ(layer->began, 1);
    EXPECT_EQ(layer->ended, 1);
}

TEST_F(LayerTest, GradientReadsBackStartOnTopAndEndAtTheBottom)
{
    Scene* scene = runScene();
    LayerGradient* layer = LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255));
    scene->addChild(layer);
    frame();
    // The strip interpolates between pixel centres: the outer rows lie half a row inside.
    for (int x : { 0, 160, 319 }) {
        const Pixel top = pixel(x, 239);
        const Pixel bottom = pixel(x, 0);
        EXPECT_GE(top[0], 253);
        EXPECT_LE(top[2], 2);
        EXPECT_LE(bottom[0], 2);
        EXPECT_GE(bottom[2], 253);
    }
    // The node colour tints the whole gradient.
    layer->setColor(Color3B(128, 128, 128));
    frame();
    EXPECT_NEAR(pixel(160, 239)[0], 128, 2);
    EXPECT_NEAR(pixel(160, 0)[2], 128, 2);
}

TEST_F(LayerTest, GradientCornerMixes)
{
    Director::getInstance();
    // Start white, end black: each corner's red is its mixing factor t.
    struct Case {
        Vec2 vector;
        bool compressed;
        float t[4]; // left-bottom, right-bottom, left-top, right-top
    };
    const float lo = (std::sqrt(2.0f) - 1.0f) / (2.0f * std::sqrt(2.0f)); // about 0.146
    const Case cases[] = {
        { Vec2(0, -1), true, { 0, 0, 1, 1 } }, { Vec2(0, -1), false, { lo, lo, 1 - lo, 1 - lo } },
        { Vec2(1, 1), true, { 1, 0.5f, 0.5f, 0 } }, { Vec2(1, 1), false, { 1, 0.5f, 0.5f, 0 } },
        { Vec2(0, 0), true, { 1, 1, 1, 1 } }, // flat: the node's own (white) colour
    };
    for (const Case& c : cases) {
        LayerGradient* layer
            = LayerGradient::create(Color4B(255, 255, 255, 255), Color4B(0, 0, 0, 255), c.vector);
        layer->setCompressedInterpolation(c.compressed);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(layer->getSquareColors()[i].r, c.t[i], 1e-6)
                << "vector " << c.vector.x << "," << c.vector.y << " compressed " << c.compressed
                << " corner " << i;
        }
    }
    // Exact ends with the default vector and compression.
    LayerGradient* layer = LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 128));
    EXPECT_EQ(layer->getSquareColors()[0].b, 1.0f);
    EXPECT_EQ(layer->getSquareColors()[0].a, 128 / 255.0f);
    EXPECT_EQ(layer->getSquareColors()[3].r, 1.0f);
    EXPECT_EQ(layer->getSquareColors()[3].a, 1.0f);
    EXPECT_EQ(layer->getColor(), Color3B(255, 255, 255));
}

TEST_F(LayerTest, TouchListenerIsRecreatedOnlyWhenItsSettingsChange)
{
    Scene* scene = runScene();
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    layer->setTouchEnabled(true);
    EventListener* first = layer->getTouchListener();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getListenerID(), EventListenerTouchAllAtOnce::LISTENER_ID);

    layer->setSwallowsTouches(true); // unchanged
    layer->setTouchEnabled(true); // unchanged
    EXPECT_EQ(layer->getTouchListener(), first);

    layer->setTouchMode(Layer::ONE_BY_ONE);
    layer->setExclusiveTouch(true);
    layer->setSwallowsTouches(false);
    auto* oneByOne = dynamic_cast<EventListenerTouchOneByOne*>(layer->getTouchListener());
    ASSERT_NE(oneByOne, nullptr);
    EXPECT_FALSE(oneByOne->isSwallowTouches());
    EXPECT_TRUE(oneByOne->isExclusiveTouch());
    EXPECT_EQ(dispatcher->getListeners(EventListenerTouchOneByOne::LISTENER_ID)->size(), 1u);
    EXPECT_FALSE(first->isRegistered());

    layer->setTouchEnabled(false);
    EXPECT_EQ(layer->getTouchListener(), nullptr);
    auto* left = dispatcher->getListeners(EventListenerTouchOneByOne::LISTENER_ID);
    EXPECT_TRUE(!left || left->empty());
}

TEST_F(LayerTest, KeyboardListenerForwardsKeysAndGoesWhenDisabled)
{
    struct KeyLayer : Layer {
        void onKeyPressed(EventKeyboard::KeyCode key, Event*) override { pressed.push_back(key); }
        std::vector<EventKeyboard::KeyCode> pressed;
    };
    Scene* scene = runScene();
    auto* layer = new KeyLayer();
    layer->init();
    layer->autorelease();
    scene->addChild(layer);
    layer->setKeypadEnabled(true);
    EXPECT_TRUE(layer->isKeyboardEnabled());
    frame();

    EventKeyboard press(EventKeyboard::KeyCode::KEY_ESCAPE, true);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&press);
    layer->setKeyboardEnabled(false);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&press);
    EXPECT_EQ(layer->pressed, std::vector<EventKeyboard::KeyCode> { EventKeyboard::KeyCode::KEY_ESCAPE });
    EXPECT_EQ(layer->getKeyboardListener(), nullptr);
}

} // namespace
} // namespace kiln::test
