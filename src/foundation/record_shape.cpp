// SPDX-License-Identifier: MIT
#include "foundation/record_shape.h"

#include <algorithm>
#include <cstdio>

namespace gm::foundation {

RecordShape RecordShape::listOf(RecordShape element) {
    RecordShape shape(Kind::list);
    // The element shape sits behind a pointer because a class can't contain itself by value. It is
    // const, so copies of the shape can share it.
    shape._element = std::make_shared<const RecordShape>(std::move(element));
    return shape;
}

RecordShape RecordShape::mapOf(RecordShape value) {
    RecordShape shape(Kind::map);
    shape._element = std::make_shared<const RecordShape>(std::move(value));
    return shape;
}

RecordShape RecordShape::record(std::string typeName, std::vector<Field> fields) {
    RecordShape shape(Kind::record);
    shape._typeName = std::move(typeName);
    shape._fields = std::make_shared<const std::vector<Field>>(std::move(fields));
    return shape;
}

SettingValue RecordShape::makeRecord(const std::string& typeName, SettingMap fields) {
    // This overwrites a "$type" entry already among the fields, so `typeName` wins. The fields are
    // not checked against a shape here; `matches` does that.
    fields.insert_or_assign(kRecordTypeKey, typeName);
    return SettingValue(std::move(fields));
}

bool RecordShape::matches(const SettingValue& value) const {
    switch (_kind) {
        case Kind::boolean:
            return value.is<bool>();
        case Kind::integer:
            return value.is<std::int64_t>();
        case Kind::unsignedInteger:
            return value.is<std::uint64_t>();
        case Kind::real:
            return value.is<double>();
        case Kind::string:
            return value.is<std::string>();
        case Kind::bytes:
            return value.is<platform::SettingBytes>();
        case Kind::list: {
            const auto* list = value.as<platform::SettingList>();
            // An empty list matches whatever the element shape, as does an empty map below. Nested
            // lists, maps and records are checked by recursion, and one bad element fails the
            // whole value.
            return list && std::all_of(list->begin(), list->end(),
                                       [this](const auto& v) { return _element->matches(v); });
        }
        case Kind::map: {
            const auto* map = value.as<SettingMap>();
            return map && std::all_of(map->begin(), map->end(), [this](const auto& entry) {
                       return _element->matches(entry.second);
                   });
        }
        case Kind::record: {
            const auto* map = value.as<SettingMap>();
            return map && matchesRecord(*map);
        }
    }
    return false;
}

bool RecordShape::matchesRecord(const SettingMap& map) const {
    const auto type = map.find(kRecordTypeKey);
    if (type == map.end() || type->second != SettingValue(_typeName)) return false;
    // Starts at 1 for the "$type" entry, and each field found adds one. With a single field "a", a
    // map of "$type", "a" and "c" counts 2 against a size of 3 and is refused. Field names must be
    // distinct and differ from "$type", or an entry would be counted twice.
    std::size_t present = 1;
    for (const Field& field : *_fields) {
        const auto it = map.find(field.name);
        if (it == map.end()) {
            // A missing optional field is not counted, but one that is present must still have its
            // shape.
            if (field.required) return false;
            continue;
        }
        if (!field.shape.matches(it->second)) return false;
        ++present;
    }
    return present == map.size();  // no entry that the shape does not name
}

StoredRows splitStoredRows(const platform::SettingList& list,
                           const std::function<bool(const SettingValue&)>& takes,
                           std::string_view key) {
    StoredRows split;
    std::size_t misshapen = 0;
    for (const SettingValue& element : list) {
        if (takes(element)) {
            split.rows.push_back(element);
            continue;
        }
        // Elements the store could not read go to the others too but are left out of the count, as
        // the store has already named them. Of five elements with three taken, one unreadable and
        // one of another shape, three go to rows, two to others, and the message says 1.
        if (platform::unreadableCount(element) == 0) ++misshapen;
        split.others.push_back(element);
    }
    if (misshapen > 0) {
        // The key is printed with an explicit length because a string_view need not end in a null
        // character.
        std::fprintf(stderr,
                     "[Settings] %zu %s of \"%.*s\" %s not of the form it takes; the others are "
                     "used and %s kept as written\n",
                     misshapen, misshapen == 1 ? "element" : "elements",
                     static_cast<int>(key.size()), key.data(), misshapen == 1 ? "is" : "are",
                     misshapen == 1 ? "it is" : "they are");
    }
    return split;
}

void reportUntakenValue(std::string_view key, std::string_view form) {
    // This only writes the message; the value itself is neither changed nor set aside here. `form`
    // must read on after "is not", article included.
    std::fprintf(stderr,
                 "[Settings] the value of \"%.*s\" is not %.*s; it reads as its default, and "
                 "the next save of the setting keeps it under \"%.*s.unreadable\" (or a "
                 "numbered key after it)\n",
                 static_cast<int>(key.size()), key.data(), static_cast<int>(form.size()),
                 form.data(), static_cast<int>(key.size()), key.data());
}

}  // namespace gm::foundation
