// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: the JSON form of a settings suite. Every value is an object with one tag
// naming its kind ({"int": "-5"}, {"uint": "18446744073709551615"}, {"real": 0.5},
// {"bool": true}, {"string": "a"}, {"bytes": "<base64>"}, {"list": [...]}, {"map": {...}}), since
// plain JSON would lose the difference between integers, reals and blobs. A string that is not
// UTF-8 (a path is bytes) is kept as {"stringBytes": "<base64>"}, and a map key that is not
// UTF-8 as U+0000 followed by the base64 of its bytes, so that every byte comes back. An entry
// whose value is not one of these (a mistyped tag, an integer spelt as no number) does not spoil
// the others: it is kept aside as the file spells it and written back unchanged. An element of
// a list that is not one of these does not spoil its list: it reads as a `SettingUnreadable`
// holding its JSON, which is written back as it stood. Any thread.

#include <QByteArray>
#include <optional>
#include <string>
#include <vector>

#include "platform/settings/setting_value.h"

namespace gm::platform::settings_codec {

struct Suite {
    SettingMap values;
    // The entries whose value could not be read, as a compact JSON object keyed as in the file;
    // empty when there are none.
    QByteArray unreadable;
};

// The suite's file; the unreadable entries of an earlier read go back in beside the values.
QByteArray encodeSuite(const SettingMap& values, const QByteArray& unreadable = {});
// Nothing when the bytes are not a settings document at all (not JSON, another format or
// version, no map of values).
std::optional<Suite> decodeSuite(const QByteArray& bytes);
// The unreadable entries without the one stored under the key, so that a new value replaces it.
QByteArray withoutEntry(const QByteArray& unreadable, const std::string& key);
// The unreadable entries with the one stored under `from` moved under `to`.
QByteArray withEntryMoved(const QByteArray& unreadable, const std::string& from,
                          const std::string& to);
// Whether an unreadable entry is stored under the key.
bool hasEntry(const QByteArray& unreadable, const std::string& key);
// The keys of the unreadable entries that name a key the store can hold.
std::vector<std::string> entryKeys(const QByteArray& unreadable);

}  // namespace gm::platform::settings_codec
