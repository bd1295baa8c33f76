#pragma once

#include "kiln/math/Size.h"
#include "kiln/math/Vec2.h"

#include <type_traits>
#include <utility>

namespace ostrel {

// What a cell class of a simple table view offers, found at compile time. Every cell class
// has a static create, a fixed static getCellSize and a setData taking one item; these
// traits detect the optional parts: a per-item getCellSize (rows of differing sizes) and
// the touch handlers onTouched, onHighlighted and onUnhighlighted, each given the touched
// point in the cell's space. A table forwards only to the handlers its cell class has.
namespace simple_table {

// The item type of a cell class: the argument of its setData, without const and reference.
template <typename T> struct SetDataArgument;
template <typename C, typename A> struct SetDataArgument<void (C::*)(A)> {
    using type = std::remove_cv_t<std::remove_reference_t<A>>;
};
template <typename C, typename A> struct SetDataArgument<void (C::*)(A) const> {
    using type = std::remove_cv_t<std::remove_reference_t<A>>;
};
template <typename T> using ItemOf = typename SetDataArgument<decltype(&T::setData)>::type;

template <typename T, typename = void> struct HasItemCellSize : std::false_type {
};
template <typename T>
struct HasItemCellSize<T, std::void_t<decltype(T::getCellSize(std::declval<const ItemOf<T>&>()))>>
    : std::true_type {
};

template <typename T, typename = void> struct HasOnTouched : std::false_type {
};
template <typename T>
struct HasOnTouched<T, std::void_t<decltype(std::declval<T&>().onTouched(std::declval<const kiln::Vec2&>()))>>
    : std::true_type {
};

template <typename T, typename = void> struct HasOnHighlighted : std::false_type {
};
template <typename T>
struct HasOnHighlighted<T,
    std::void_t<decltype(std::declval<T&>().onHighlighted(std::declval<const kiln::Vec2&>()))>>
    : std::true_type {
};

template <typename T, typename = void> struct HasOnUnhighlighted : std::false_type {
};
template <typename T>
struct HasOnUnhighlighted<T,
    std::void_t<decltype(std::declval<T&>().onUnhighlighted(std::declval<const kiln::Vec2&>()))>>
    : std::true_type {
};

// The size of the row showing item: the class's per-item size when it has one, otherwise
// its fixed size.
template <typename T> kiln::Size cellSizeFor(const ItemOf<T>& item)
{
    if constexpr (HasItemCellSize<T>::value) {
        return T::getCellSize(item);
    } else {
        (void)item;
        return T::getCellSize();
    }
}

template <typename T> void touched(T& cell, const kiln::Vec2& point)
{
    if constexpr (HasOnTouched<T>::value) {
        cell.onTouched(point);
    } else {
        (void)cell;
        (void)point;
    }
}

template <typename T> void highlighted(T& cell, const kiln::Vec2& point)
{
    if constexpr (HasOnHighlighted<T>::value) {
        cell.onHighlighted(point);
    } else {
        (void)cell;
        (void)point;
    }
}

template <typename T> void unhighlighted(T& cell, const kiln::Vec2& point)
{
    if constexpr (HasOnUnhighlighted<T>::value) {
        cell.onUnhighlighted(point);
    } else {
        (void)cell;
        (void)point;
    }
}

} // namespace simple_table
} // namespace ostrel
