// SPDX-License-Identifier: MIT
#pragma once

// The localized standard order of names, the file manager's: collation for a locale with runs
// of digits compared by their value and case ignored (accents count). Names need not be UTF-8:
// each byte of an ill-formed sequence is ordered by its value, after every character. Names
// that the collation finds equal fall back to their bytes, so the order is total and only equal
// names compare equal. An order is immutable once made; any thread may use it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gm::platform {

class NameOrder {
  public:
    // The order of the user's locale (LC_ALL, else LC_COLLATE, else LANG), made on first use.
    static const NameOrder& user();

    // The order of a locale named as the environment names it ("de_DE", "fr_FR.UTF-8"); "C",
    // "POSIX", an empty name and names the collation does not know give the root order.
    explicit NameOrder(std::string_view locale);
    ~NameOrder();
    NameOrder(const NameOrder&) = delete;
    NameOrder& operator=(const NameOrder&) = delete;

    // Negative when `a` comes first, positive when `b` does, 0 only for equal names.
    int compare(std::string_view a, std::string_view b) const;
    // A key whose byte order (as std::string compares) is the order of `compare`; for sorting
    // many names, each key made once.
    std::string sortKey(std::string_view name) const;
    // The sort keys of many names at once, each the same as sortKey gives.
    std::vector<std::string> sortKeys(const std::vector<std::string_view>& names) const;
    // True when names that begin alike, up to and including a "/", are ordered as the rest of
    // them are: the keys of the rests then sort the names. False for an order that compares
    // accents from the end of the name (Canadian French), where the shared part can decide.
    bool sharedFolderIsNeutral() const;

  private:
    struct Collators;
    std::unique_ptr<Collators> _collators;
};

}  // namespace gm::platform
