// One list cell that shows one of several kinds of row, chosen by the row's variant item.
#include "ostrel/view/MultiCellView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel {
namespace {

// A title row of fixed size: counts its cells and fills.
struct TitleCell : kiln::extension::TableViewCell {
    static inline int created = 0;
    static TitleCell* create()
    {
        ++created;
        return kiln::createAutoreleased(new TitleCell(), [](TitleCell* c) { return c->init(); });
    }
    static const kiln::Size& getCellSize()
    {
        static const kiln::Size size(200, 30);
        return size;
    }
    void setData(const std::string& text) { shown.push_back(text); }
    std::vector<std::string> shown;
};

// An entry row sized by its item, with a tap handler.
struct Entry {
    int id = 0;
    float height = 50;
};
struct EntryCell : kiln::extension::TableViewCell {
    static inline bool failCreate = false;
    static EntryCell* create()
    {
        return failCreate ? nullptr
                          : kiln::createAutoreleased(new EntryCell(), [](EntryCell* c) { return c->init(); });
    }
    static const kiln::Size& getCellSize()
    {
        static const kiln::Size size(200, 50);
        return size;
    }
    static kiln::Size getCellSize(const Entry& entry) { return kiln::Size(200, entry.height); }
    void setData(const Entry& entry) { id = entry.id; }
    void onTouched(const kiln::Vec2& point) { taps.push_back(point); }
    int id = -1;
    std::vector<kiln::Vec2> taps;
};

// A spacer taking the same item type as the title, to show kinds are told apart by position.
struct SpacerCell : kiln::extension::TableViewCell {
    static SpacerCell* create()
    {
        return kiln::createAutoreleased(new SpacerCell(), [](SpacerCell* c) { return c->init(); });
    }
    static const kiln::Size& getCellSize()
    {
        static const kiln::Size size(200, 8);
        return size;
    }
    void setData(const std::string&) { ++fills; }
    int fills = 0;
};

using Cell = MultiCellView<TitleCell, EntryCell, SpacerCell>;
static_assert(simple_table::HasItemCellSize<Cell>::value);
static_assert(simple_table::HasOnTouched<Cell>::value && !simple_table::HasOnHighlighted<Cell>::value);

std::vector<bool> visibility(Cell* cell)
{
    return { cell->getKindCell<0>()->isVisible(), cell->getKindCell<1>()->isVisible(),
        cell->getKindCell<2>()->isVisible() };
}

TEST(MultiCellView, ShowsAndFillsTheKindOfEachItem)
{
    TitleCell::created = 0;
    Cell* cell = Cell::create();
    ASSERT_NE(cell, nullptr);
    cell->retain();
    EXPECT_EQ(visibility(cell), (std::vector<bool> { true, false, false }));
    EXPECT_EQ(cell->getChildrenCount(), 3u);

    cell->setData(Cell::Item(std::in_place_index<1>, Entry { 7, 90 }));
    EXPECT_EQ(visibility(cell), (std::vector<bool> { false, true, false }));
    EXPECT_EQ(cell->getKindCell<1>()->id, 7);
    cell->setData(Cell::Item(std::in_place_index<2>, "gap"));
    EXPECT_EQ(visibility(cell), (std::vector<bool> { false, false, true }));
    EXPECT_EQ(cell->getKindCell<2>()->fills, 1);
    EXPECT_TRUE(cell->getKindCell<0>()->shown.empty());
    // Recycled for a title row: the spacer hides, the title shows; same kind again refills.
    cell->setData(Cell::Item(std::in_place_index<0>, "Rewards"));
    cell->setData(Cell::Item(std::in_place_index<0>, "Ranking"));
    EXPECT_EQ(visibility(cell), (std::vector<bool> { true, false, false }));
    EXPECT_EQ(cell->getKindCell<0>()->shown, (std::vector<std::string> { "Rewards", "Ranking" }));
    // Kind cells are made once per cell, never on a switch.
    EXPECT_EQ(TitleCell::created, 1);
    EXPECT_EQ(cell->getChildrenCount(), 3u);

    // Taps reach only a shown kind that handles them.
    cell->onTouched({ 4, 5 });
    cell->setData(Cell::Item(std::in_place_index<1>, Entry { 8, 50 }));
    cell->onTouched({ 6, 7 });
    ASSERT_EQ(cell->getKindCell<1>()->taps.size(), 1u);
    EXPECT_EQ(cell->getKindCell<1>()->taps[0].x, 6);
    cell->release();
}

TEST(MultiCellView, RowSizesComeFromTheItem)
{
    EXPECT_EQ(Cell::getCellSize(), kiln::Size(0, 0));
    EXPECT_EQ(Cell::getCellSize(Cell::Item(std::in_place_index<0>, "t")), kiln::Size(200, 30));
    EXPECT_EQ(Cell::getCellSize(Cell::Item(std::in_place_index<1>, Entry { 1, 120 })), kiln::Size(200, 120));
    EXPECT_EQ(Cell::getCellSize(Cell::Item(std::in_place_index<2>, "t")), kiln::Size(200, 8));
}

// Throws while being copied into a variant, leaving the variant valueless.
struct Poison {
    Poison() = default;
    Poison(const Poison&) { throw std::runtime_error("copy"); }
};
struct PoisonCell : kiln::extension::TableViewCell {
    static PoisonCell* create()
    {
        return kiln::createAutoreleased(new PoisonCell(), [](PoisonCell* c) { return c->init(); });
    }
    static const kiln::Size& getCellSize()
    {
        static const kiln::Size size(1, 1);
        return size;
    }
    void setData(const Poison&) { }
};

TEST(MultiCellView, RefusesValuelessItemsAndMissingKinds)
{
    using Mixed = MultiCellView<TitleCell, PoisonCell>;
    Mixed::Item item(std::in_place_index<0>, "x");
    const Poison poison;
    EXPECT_THROW(item.emplace<1>(poison), std::runtime_error);
    ASSERT_TRUE(item.valueless_by_exception());
    EXPECT_THROW(Mixed::getCellSize(item), std::bad_variant_access);
    Mixed* cell = Mixed::create();
    ASSERT_NE(cell, nullptr);
    EXPECT_THROW(cell->setData(item), std::out_of_range);
    EXPECT_FALSE(cell->getKindCell<0>()->isVisible());

    // A kind whose cell cannot be made gives no multi-kind cell.
    EntryCell::failCreate = true;
    EXPECT_EQ(Cell::create(), nullptr);
    EntryCell::failCreate = false;
}

} // namespace
} // namespace ostrel
