// The map delegate made of callbacks: the order in which plain and per-kind callbacks are
// asked, the empty-ground and zoom callbacks, and callbacks that end their delegate.
#include "ostrel/state/CallbackMapInteractionDelegate.h"

#include "ostrel/isomap/IsoNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using Delegate = CallbackMapInteractionDelegate;
using Event = Delegate::NodeEvent;

TEST(CallbackMapDelegate, PlainCallbacksFirstThenThoseOfTheNodesKind)
{
    IsoNode farm(3, 3, 2, 2, 7, 1);
    IsoNode tree(5, 5, 1, 1, 9, 2);
    // Each case: the answers of plain callbacks P1, P2 and of kind-7 callbacks K1, K2 (and a
    // kind-9 callback K9 that answers true), the node tapped, and who ran.
    struct Case {
        std::vector<bool> plain;
        std::vector<bool> kinds;
        IsoNode* node;
        bool handled;
        std::vector<std::string> ran;
    };
    const std::vector<Case> cases = {
        { { false, true }, { true }, &farm, true, { "P0", "P1" } },
        { { true, true }, { true }, &farm, true, { "P0" } },
        { { false, false }, { false, true }, &farm, true, { "P0", "P1", "K0", "K1" } },
        { { false }, { true }, &tree, true, { "P0", "K9" } },
        { { false }, { false }, &farm, false, { "P0", "K0" } },
        { {}, {}, &farm, false, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ran.size());
        Delegate delegate;
        std::vector<std::string> ran;
        for (size_t i = 0; i < c.plain.size(); ++i) {
            const bool answer = c.plain[i];
            delegate.addOnTap([&ran, i, answer](IsoNode*, const kiln::Vec2&) {
                ran.push_back("P" + std::to_string(i));
                return answer;
            });
        }
        for (size_t i = 0; i < c.kinds.size(); ++i) {
            const bool answer = c.kinds[i];
            delegate.addOnTap(7, [&ran, i, answer](IsoNode*, const kiln::Vec2&) {
                ran.push_back("K" + std::to_string(i));
                return answer;
            });
        }
        delegate.addOnTap(9, [&ran](IsoNode*, const kiln::Vec2&) {
            ran.push_back("K9");
            return true;
        });
        EXPECT_EQ(delegate.onTap(c.node, { 1, 2 }), c.handled);
        EXPECT_EQ(ran, c.ran);
    }
}

TEST(CallbackMapDelegate, EachEventHasItsOwnListsAndTheMapEventsTheirs)
{
    IsoNode node(1, 1, 1, 1, 4, 1);
    Delegate delegate;
    std::vector<std::string> ran;
    delegate.addOnDragMoved([&](IsoNode* n, const kiln::Vec2& p) {
        ran.push_back("moved " + std::to_string(n->getKey()) + " " + std::to_string(int(p.x)));
        return true;
    });
    delegate.addOnTapPriority(4, [&](IsoNode*, const kiln::Vec2&) {
        ran.push_back("priority");
        return true;
    });
    // No callbacks: nothing is handled, whatever the event.
    EXPECT_FALSE(delegate.onTap(&node, {}));
    EXPECT_FALSE(delegate.onTouchBegan(&node, {}));
    EXPECT_FALSE(delegate.onDragEnded(&node, {}));
    EXPECT_FALSE(delegate.onReservedEvent1(&node, {}));
    EXPECT_FALSE(delegate.update(&node, 0.1f));
    EXPECT_TRUE(delegate.onDragMoved(&node, { 6, 0 }));
    EXPECT_TRUE(delegate.onTapPriority(&node, {}));
    EXPECT_EQ(ran, (std::vector<std::string> { "moved 4 6", "priority" }));

    // Empty ground: in order until one handles it.
    EXPECT_FALSE(delegate.onEmptyTileTapped({ 2, 3 }));
    std::vector<std::string> ground;
    delegate.addOnEmptyTileTapped([&](const kiln::Vec2& t) {
        ground.push_back("first " + std::to_string(int(t.x)) + "," + std::to_string(int(t.y)));
        return false;
    });
    delegate.addOnEmptyTileTapped([&](const kiln::Vec2&) {
        ground.push_back("second");
        return true;
    });
    delegate.addOnEmptyTileTapped([&](const kiln::Vec2&) {
        ground.push_back("third");
        return true;
    });
    EXPECT_TRUE(delegate.onEmptyTileTapped({ 2, 3 }));
    EXPECT_EQ(ground, (std::vector<std::string> { "first 2,3", "second" }));

    // Zoom: nothing until set, then the one callback set last.
    delegate.onZoomChanged(1.5f);
    std::vector<float> zooms;
    delegate.setOnZoomChanged([&](float s) { zooms.push_back(-s); });
    delegate.setOnZoomChanged([&](float s) { zooms.push_back(s); });
    MapInteractionDelegate& asMap = delegate;
    asMap.onZoomChanged(0.75f);
    EXPECT_EQ(zooms, (std::vector<float> { 0.75f }));
}

TEST(CallbackMapDelegate, CallbackMayEndItsDelegateOrAddCallbacks)
{
    IsoNode node(1, 1, 1, 1, 4, 1);
    auto* delegate = new Delegate();
    int later = 0;
    delegate->addOnTap([&](IsoNode*, const kiln::Vec2&) {
        // Registering during the dispatch is safe; the new callback waits for the next event.
        delegate->addOnTap([&](IsoNode*, const kiln::Vec2&) { return ++later > 0; });
        return false;
    });
    EXPECT_TRUE(delegate->onTap(&node, {}));
    EXPECT_EQ(later, 1);

    // The map state that owns the delegate ends from inside a callback: the search stops.
    auto* owned = new Delegate();
    int after = 0;
    owned->addOnTouchBegan([&](IsoNode*, const kiln::Vec2&) {
        delete owned;
        return false;
    });
    owned->addOnTouchBegan([&](IsoNode*, const kiln::Vec2&) { return ++after > 0; });
    EXPECT_FALSE(owned->onTouchBegan(&node, {}));
    EXPECT_EQ(after, 0);
    delete delegate;
}

} // namespace
} // namespace ostrel
