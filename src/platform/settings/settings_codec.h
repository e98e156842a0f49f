// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: the JSON form of a settings suite. Every value is an object with one tag
// naming its kind ({"int": "-5"}, {"uint": "18446744073709551615"}, {"real": 0.5},
// {"bool": true}, {"string": "a"}, {"bytes": "<base64>"}, {"list": [...]}, {"map": {...}}), since
// plain JSON would lose the difference between integers, reals and blobs. A string that is not
// UTF-8 (a path is bytes) is kept as {"stringBytes": "<base64>"}, and a map key that is not
// UTF-8 as U+0000 followed by the base64 of its bytes, so that every byte comes back. Any thread.

#include <QByteArray>
#include <optional>

#include "platform/settings/setting_value.h"

namespace gm::platform::settings_codec {

QByteArray encodeSuite(const SettingMap& values);
// Nothing when the bytes are not a whole, well-formed suite.
std::optional<SettingMap> decodeSuite(const QByteArray& bytes);

}  // namespace gm::platform::settings_codec
