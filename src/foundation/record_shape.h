// SPDX-License-Identifier: MIT
#pragma once

// The shape that a stored record must have to be read back: the kinds of its fields, of list
// elements and of map values. Records are saved as plain typed settings values and checked on
// the way in and on the way out; nothing is ever built from a type named by stored data. A
// subsystem that keeps records (the user's shortcuts and commands) defines its own shapes.
// Value type: any thread.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings/setting_value.h"

namespace gm::foundation {

using platform::SettingMap;
using platform::SettingValue;

class RecordShape {
  public:
    enum class Kind { boolean, integer, unsignedInteger, real, string, bytes, list, map, record };
    struct Field;

    static RecordShape boolean() { return RecordShape(Kind::boolean); }
    static RecordShape integer() { return RecordShape(Kind::integer); }
    static RecordShape unsignedInteger() { return RecordShape(Kind::unsignedInteger); }
    static RecordShape real() { return RecordShape(Kind::real); }
    static RecordShape string() { return RecordShape(Kind::string); }
    static RecordShape bytes() { return RecordShape(Kind::bytes); }
    static RecordShape listOf(RecordShape element);
    // String keys to values of one shape.
    static RecordShape mapOf(RecordShape value);
    // A map with the entry "$type" holding `typeName` and exactly the fields given (optional
    // ones may be missing); any other entry makes it a different shape.
    static RecordShape record(std::string typeName, std::vector<Field> fields);

    // The record value of `typeName` with the given fields ("$type" is added).
    static SettingValue makeRecord(const std::string& typeName, SettingMap fields);

    Kind kind() const { return _kind; }
    bool matches(const SettingValue& value) const;

  private:
    explicit RecordShape(Kind kind) : _kind(kind) {}
    bool matchesRecord(const SettingMap& map) const;

    Kind _kind;
    std::shared_ptr<const RecordShape> _element;  // of a list or map
    std::string _typeName;                        // of a record
    std::shared_ptr<const std::vector<Field>> _fields;
};

struct RecordShape::Field {
    std::string name;
    RecordShape shape;
    bool required = true;
};

inline constexpr const char* kRecordTypeKey = "$type";

// A stored list as its reader takes it: the elements it takes, in order, and the others as they
// were stored (elements the store could not read, and readable ones of another shape). The reader
// uses the rows and writes the others back after its own, or has the store keep them aside
// (platform::SettingsStore::setKeepingAside), so that no save loses what it could not take. Each
// readable element of another shape is named on standard error with the key (those the store could
// not read it named when it read the file).
struct StoredRows {
    platform::SettingList rows;
    platform::SettingList others;
};
StoredRows splitStoredRows(const platform::SettingList& list,
                           const std::function<bool(const SettingValue&)>& takes,
                           std::string_view key);

// Names on standard error the readable value of a key that its reader takes whole or not at all
// and could not take, being no `form` ("a list", say): the key reads as its default, and the
// next save of it keeps the value beside it (platform::SettingsStore::setKeepingAside). A value
// the store could not read at all the store names itself.
void reportUntakenValue(std::string_view key, std::string_view form);

}  // namespace gm::foundation
