// SPDX-License-Identifier: MIT
#pragma once

// One command of the path language: a tag and its numbers. Value type: any thread.

#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace gm::icons {

// The kinds of path command, in the language's order.
enum class PathTag { M, L, LL, C, Q, E, R, RR, Z };

// How many numbers a command of `tag` takes; -1 for LL, which takes any number of whole pairs.
constexpr int pathTagArity(PathTag tag) {
    switch (tag) {
        case PathTag::M:
        case PathTag::L:
            return 2;
        case PathTag::LL:
            return -1;
        case PathTag::C:
            return 6;
        case PathTag::Q:
        case PathTag::E:
        case PathTag::R:
            return 4;
        case PathTag::RR:
            return 6;
        case PathTag::Z:
            return 0;
    }
    return 0;
}

// The tag's name as the language writes it ("RR" for a rounded rect).
constexpr std::string_view pathTagName(PathTag tag) {
    constexpr std::string_view names[] = {"M", "L", "LL", "C", "Q", "E", "R", "RR", "Z"};
    return names[static_cast<int>(tag)];
}

// One path command. `data` holds the numbers in the order the language gives them (for C and Q
// the end point first, then the control points).
struct PathAsset {
    using Tag = PathTag;

    Tag tag = Tag::Z;
    std::vector<double> data;

    PathAsset() = default;
    PathAsset(Tag t, std::vector<double> numbers) : tag(t), data(std::move(numbers)) {}

    static PathAsset M(double x, double y) { return {Tag::M, {x, y}}; }
    static PathAsset L(double x, double y) { return {Tag::L, {x, y}}; }
    static PathAsset LL(std::initializer_list<double> pairs) { return {Tag::LL, pairs}; }
    static PathAsset C(double x, double y, double c1x, double c1y, double c2x, double c2y) {
        return {Tag::C, {x, y, c1x, c1y, c2x, c2y}};
    }
    static PathAsset Q(double x, double y, double cx, double cy) {
        return {Tag::Q, {x, y, cx, cy}};
    }
    static PathAsset E(double x, double y, double w, double h) { return {Tag::E, {x, y, w, h}}; }
    static PathAsset R(double x, double y, double w, double h) { return {Tag::R, {x, y, w, h}}; }
    static PathAsset RR(double x, double y, double w, double h, double rx, double ry) {
        return {Tag::RR, {x, y, w, h, rx, ry}};
    }
    // The one shared close command, made on first use.
    static const PathAsset& Z();

    friend bool operator==(const PathAsset&, const PathAsset&) = default;
};

}  // namespace gm::icons
