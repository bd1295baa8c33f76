// Which optional parts of a cell class a simple table view finds and forwards to.
#include "ostrel/view/SimpleTableCellTraits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel {
namespace {

using namespace simple_table;

// Fixed size, no handlers.
struct PlainCell {
    static const kiln::Size& getCellSize()
    {
        static const kiln::Size size(100, 40);
        return size;
    }
    void setData(const std::string&) { }
};

// Per-item size and every handler.
struct Row {
    bool tall = false;
};
struct ButtonCell {
    static const kiln::Size& getCellSize()
    {
        static const kiln::Size size(100, 40);
        return size;
    }
    static kiln::Size getCellSize(const Row& row) { return kiln::Size(100, row.tall ? 80.0f : 40.0f); }
    void setData(const Row&) { }
    void onTouched(const kiln::Vec2& p) { log.push_back("touched " + std::to_string(int(p.x))); }
    void onHighlighted(const kiln::Vec2&) { log.push_back("highlighted"); }
    void onUnhighlighted(const kiln::Vec2&) { log.push_back("unhighlighted"); }
    std::vector<std::string> log;
};

// Only a tap handler, taking its item by value.
struct TapCell {
    static const kiln::Size& getCellSize()
    {
        static const kiln::Size size(10, 10);
        return size;
    }
    void setData(int) { }
    void onTouched(const kiln::Vec2&) { ++taps; }
    int taps = 0;
};

static_assert(std::is_same_v<ItemOf<PlainCell>, std::string>);
static_assert(std::is_same_v<ItemOf<ButtonCell>, Row>);
static_assert(std::is_same_v<ItemOf<TapCell>, int>);
static_assert(!HasItemCellSize<PlainCell>::value && HasItemCellSize<ButtonCell>::value);
static_assert(
    !HasOnTouched<PlainCell>::value && HasOnTouched<ButtonCell>::value && HasOnTouched<TapCell>::value);
static_assert(!HasOnHighlighted<TapCell>::value && HasOnHighlighted<ButtonCell>::value);
static_assert(!HasOnUnhighlighted<TapCell>::value && HasOnUnhighlighted<ButtonCell>::value);

TEST(SimpleTableView, CellTraitsChooseSizesAndHandlersAtCompileTime)
{
    EXPECT_EQ(cellSizeFor<PlainCell>("x"), kiln::Size(100, 40));
    EXPECT_EQ(cellSizeFor<ButtonCell>(Row { true }), kiln::Size(100, 80));
    EXPECT_EQ(cellSizeFor<ButtonCell>(Row { false }), kiln::Size(100, 40));

    ButtonCell button;
    highlighted(button, { 3, 0 });
    unhighlighted(button, { 3, 0 });
    touched(button, { 3, 0 });
    EXPECT_EQ(button.log, (std::vector<std::string> { "highlighted", "unhighlighted", "touched 3" }));

    TapCell tap;
    highlighted(tap, {});
    unhighlighted(tap, {});
    touched(tap, {});
    EXPECT_EQ(tap.taps, 1);
    PlainCell plain;
    touched(plain, {});
}

} // namespace
} // namespace ostrel
