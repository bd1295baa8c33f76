#pragma once

#include "kiln/extensions/TableView.h"
#include "ostrel/view/SimpleTableCellTraits.h"

#include <cstddef>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

namespace ostrel {

// The cell class of a simple table view whose rows are of several kinds (titles between
// entries, rewards of three sizes, chat messages of six kinds). Each MultiCellView holds one
// cell of every kind, made once in init; the item of a row is a variant whose alternative k
// is the item of kind k, and showing a row makes kind k's cell the visible one and fills it.
// Switching kinds only toggles visibility, so recycled cells can show any kind and nothing
// is allocated while a list scrolls. Row sizes come from the item (getCellSize per item);
// taps go to the shown kind when it handles them, highlights are not forwarded.
// Main thread only.
template <typename... Kinds> class MultiCellView : public kiln::extension::TableViewCell {
    static_assert(sizeof...(Kinds) > 0, "a multi-kind cell needs at least one kind");

public:
    using Item = std::variant<simple_table::ItemOf<Kinds>...>;
    static constexpr std::size_t kKindCount = sizeof...(Kinds);

    // A new autoreleased cell, null when a kind's cell cannot be made.
    static MultiCellView* create()
    {
        return kiln::createAutoreleased(
            new MultiCellView(), [](MultiCellView* cell) { return cell->init(); });
    }

    // Makes the cell of every kind as a hidden child and shows kind 0; false when the node or
    // a kind's cell cannot be made.
    bool init() override
    {
        if (!TableViewCell::init()) {
            return false;
        }
        bool made = true;
        forEachKind([this, &made](auto kind) {
            constexpr std::size_t k = decltype(kind)::value;
            using Kind = std::tuple_element_t<k, std::tuple<Kinds...>>;
            Kind* cell = made ? Kind::create() : nullptr;
            std::get<k>(_cells) = cell;
            if (cell == nullptr) {
                made = false;
                return;
            }
            addChild(cell);
            cell->setVisible(false);
        });
        if (!made) {
            return false;
        }
        _shownKind = 0;
        std::get<0>(_cells)->setVisible(true);
        return true;
    }

    // Shows the kind the item holds and fills that kind's cell. A valueless item throws
    // std::out_of_range after hiding the shown kind.
    void setData(const Item& item)
    {
        const std::size_t kind = item.index();
        if (kind != _shownKind) {
            withKind(_shownKind, [this](auto k) { std::get<decltype(k)::value>(_cells)->setVisible(false); });
        }
        if (kind == std::variant_npos) {
            throw std::out_of_range("multi-kind cell item holds no kind");
        }
        withKind(kind, [this, &item](auto k) {
            constexpr std::size_t index = decltype(k)::value;
            auto* cell = std::get<index>(_cells);
            cell->setVisible(true);
            cell->setData(std::get<index>(item));
        });
        _shownKind = kind;
    }

    // A tap on the row goes to the shown kind's cell when that kind handles taps.
    void onTouched(const kiln::Vec2& point)
    {
        withKind(_shownKind,
            [this, &point](auto k) { simple_table::touched(*std::get<decltype(k)::value>(_cells), point); });
    }

    // The size of a row showing item: the per-item size of its kind, or the kind's fixed size.
    // A valueless item throws std::bad_variant_access.
    static kiln::Size getCellSize(const Item& item)
    {
        if (item.valueless_by_exception()) {
            throw std::bad_variant_access();
        }
        kiln::Size size;
        withKind(item.index(), [&item, &size](auto k) {
            constexpr std::size_t index = decltype(k)::value;
            using Kind = std::tuple_element_t<index, std::tuple<Kinds...>>;
            size = simple_table::cellSizeFor<Kind>(std::get<index>(item));
        });
        return size;
    }
    // Without an item a row has no size: lists of this cell size every row by its item.
    static const kiln::Size& getCellSize()
    {
        static const kiln::Size zero(0, 0);
        return zero;
    }

    std::size_t getShownKind() const { return _shownKind; }
    template <std::size_t K> auto* getKindCell() const { return std::get<K>(_cells); }

protected:
    MultiCellView() = default;

private:
    template <typename F> static void forEachKind(F&& f)
    {
        [&f]<std::size_t... I>(std::index_sequence<I...>)
        {
            (f(std::integral_constant<std::size_t, I> {}), ...);
        }
        (std::index_sequence_for<Kinds...> {});
    }
    // Calls f with the compile-time index equal to kind; nothing for an index out of range.
    template <typename F> static void withKind(std::size_t kind, F&& f)
    {
        forEachKind([kind, &f](auto k) {
            if (decltype(k)::value == kind) {
                f(k);
            }
        });
    }

    std::tuple<Kinds*...> _cells {};
    std::size_t _shownKind = 0;
};

} // namespace ostrel
