// A check for values that are copied whole: every field of the set value differs from its
// default, so a field a copy leaves behind shows as a difference.
#pragma once

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

template <class Field>
void ExpectFieldDiffers(const Field& set, const Field& defaults, size_t index)
{
    EXPECT_NE(set, defaults) << "field " << index << " is still its default";
}
template <class Tuple, size_t... I>
void ExpectEveryFieldDiffers(const Tuple& set, const Tuple& defaults, std::index_sequence<I...>)
{
    (ExpectFieldDiffers(std::get<I>(set), std::get<I>(defaults), I), ...);
}
template <class... T>
void ExpectEveryFieldDiffers(const std::tuple<T...>& set, const std::tuple<T...>& defaults)
{
    ExpectEveryFieldDiffers(set, defaults, std::index_sequence_for<T...>{});
}
