// SPDX-License-Identifier: MIT
#include "platform/settings/settings_codec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <cmath>
#include <limits>

namespace gm::platform::settings_codec {
namespace {

// Depth starts at 0 for an entry of the suite and grows by one for each list or map around a
// value, so a value inside 64 containers still decodes and one inside 65 does not. The limit
// bounds the recursion through `decode`, `decodeList` and `decodeMap`.
constexpr int kMaxDepth = 64;
// Changing this or the version makes `decodeSuite` return nothing for files already written, and
// the store then moves them aside as damaged.
const char* const kFormat = "glintmosaic-settings";
constexpr int kVersion = 1;

// Declared ahead because `encodeMap` and `encode` call each other.
QJsonValue encode(const SettingValue& value);

// Text that JSON carries as it is; any other bytes (a path that is not UTF-8) go as base64.
bool isUtf8(const std::string& text) {
    const QByteArray raw = QByteArray::fromStdString(text);
    // Decoding replaces malformed sequences with U+FFFD, so encoding again gives different bytes;
    // equality means the text survives the trip through QString.
    return QString::fromUtf8(raw).toUtf8() == raw;
}

QString base64Of(const std::string& bytes) {
    return QString::fromLatin1(QByteArray::fromStdString(bytes).toBase64());
}

std::optional<std::string> fromBase64(const QString& text) {
    // Without the abort option, characters outside the alphabet would be skipped and a damaged
    // text would decode to other bytes instead of failing.
    const auto result =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result) return std::nullopt;
    return (*result).toStdString();
}

// A map key that is not UTF-8, or that starts with U+0000, is stored as U+0000 followed by the
// base64 of its bytes; no other key starts with U+0000.
const QChar kBytesKeyMark = QChar(0);

QString encodeKey(const std::string& key) {
    // A key that starts with a zero byte is valid UTF-8, yet stored as it is `decodeKey` would
    // take that byte for the mark. The empty test comes first because `front()` needs a character.
    // The single byte 0xFF, for example, becomes U+0000 followed by "/w==".
    if (isUtf8(key) && (key.empty() || key.front() != '\0')) return QString::fromStdString(key);
    return kBytesKeyMark + base64Of(key);
}

std::optional<std::string> decodeKey(const QString& key) {
    if (!key.startsWith(kBytesKeyMark)) return key.toStdString();
    return fromBase64(key.mid(1));
}

QJsonValue encodeReal(double v) {
    // JSON has no number for NaN or the infinities, so these three go as strings, which
    // `decodeReal` matches by the same spelling.
    if (std::isnan(v)) return QStringLiteral("nan");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return v;
}

QJsonObject encodeMap(const SettingMap& map) {
    QJsonObject object;
    for (const auto& [key, item] : map) object.insert(encodeKey(key), encode(item));
    return object;
}

// An unreadable list element's JSON text, as it stood in the file.
QString elementText(const QJsonValue& element) {
    // A QJsonDocument holds only an array or an object at its root, so a bare element such as 5 is
    // wrapped as [5] and the two brackets are cut off again. Compact form matters: it puts no
    // white space inside the brackets.
    const QByteArray array = QJsonDocument(QJsonArray{element}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// Reverses `elementText` by putting the brackets back. Text that does not parse, or that gives no
// element or several, becomes JSON null.
QJsonValue elementFromText(const std::string& text) {
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray("[") + QByteArray::fromStdString(text) + "]");
    const QJsonArray array = document.array();
    return array.size() == 1 ? array.first() : QJsonValue();
}

QJsonValue encode(const SettingValue& value) {
    struct Visitor {
        QJsonValue operator()(bool v) const { return QJsonObject{{"bool", v}}; }
        QJsonValue operator()(std::int64_t v) const {
            // Written as decimal text because a JSON number handled as a double is exact only up
            // to 2^53: 9007199254740993 would come back as 9007199254740992.
            return QJsonObject{{"int", QString::number(v)}};
        }
        QJsonValue operator()(std::uint64_t v) const {
            return QJsonObject{{"uint", QString::number(v)}};
        }
        QJsonValue operator()(double v) const { return QJsonObject{{"real", encodeReal(v)}}; }
        QJsonValue operator()(const std::string& v) const {
            if (!isUtf8(v)) return QJsonObject{{"stringBytes", base64Of(v)}};
            return QJsonObject{{"string", QString::fromStdString(v)}};
        }
        QJsonValue operator()(const SettingBytes& v) const {
            const QByteArray raw(reinterpret_cast<const char*>(v.data()),
                                 static_cast<qsizetype>(v.size()));
            return QJsonObject{{"bytes", QString::fromLatin1(raw.toBase64())}};
        }
        QJsonValue operator()(const SettingList& v) const {
            QJsonArray array;
            for (const auto& item : v) array.append(encode(item));
            return QJsonObject{{"list", array}};
        }
        QJsonValue operator()(const SettingMap& v) const {
            return QJsonObject{{"map", encodeMap(v)}};
        }
        // No tag is added: the text is already the whole element, so the next load meets the same
        // JSON again.
        QJsonValue operator()(const SettingUnreadable& v) const { return elementFromText(v.json); }
    };
    return std::visit(Visitor{}, value.value);
}

std::optional<SettingValue> decode(const QJsonValue& json, int depth);

std::optional<SettingValue> decodeInt(const QJsonValue& v) {
    bool ok = false;
    const qint64 n = v.toString().toLongLong(&ok);
    // `toString` gives an empty string for a JSON number, so {"int": 5} is refused while {"int":
    // "5"} reads. A number outside the 64-bit range clears `ok` as well.
    if (!v.isString() || !ok) return std::nullopt;
    return SettingValue(std::int64_t{n});
}

std::optional<SettingValue> decodeUInt(const QJsonValue& v) {
    bool ok = false;
    const qulonglong n = v.toString().toULongLong(&ok);
    // A leading minus is refused here whatever the conversion made of it, so no negative text can
    // turn into a large unsigned value.
    if (!v.isString() || !ok || v.toString().startsWith('-')) return std::nullopt;
    return SettingValue(std::uint64_t{n});
}

std::optional<SettingValue> decodeReal(const QJsonValue& v) {
    if (v.isDouble()) return SettingValue(v.toDouble());
    const QString s = v.toString();
    if (s == "nan") return SettingValue(std::numeric_limits<double>::quiet_NaN());
    if (s == "inf") return SettingValue(std::numeric_limits<double>::infinity());
    if (s == "-inf") return SettingValue(-std::numeric_limits<double>::infinity());
    return std::nullopt;
}

std::optional<SettingValue> decodeBytes(const QJsonValue& v) {
    if (!v.isString()) return std::nullopt;
    const auto result = QByteArray::fromBase64Encoding(v.toString().toLatin1(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!result) return std::nullopt;
    const QByteArray& raw = *result;
    return SettingValue(SettingBytes(raw.begin(), raw.end()));
}

std::optional<SettingValue> decodeList(const QJsonValue& v, int depth) {
    if (!v.isArray()) return std::nullopt;
    SettingList list;
    // An element that does not read spoils nothing else: it is kept as the file spells it.
    for (const QJsonValue& item : v.toArray()) {
        // The depth limit acts here too: an element nested too deeply is kept as text, while the
        // list around it still reads.
        auto decoded = decode(item, depth + 1);
        if (decoded) {
            list.push_back(std::move(*decoded));
        } else {
            list.emplace_back(SettingUnreadable{elementText(item).toStdString()});
        }
    }
    return SettingValue(std::move(list));
}

std::optional<SettingMap> decodeMap(const QJsonValue& v, int depth) {
    if (!v.isObject()) return std::nullopt;
    SettingMap map;
    const QJsonObject object = v.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        auto key = decodeKey(it.key());
        auto decoded = decode(it.value(), depth + 1);
        // Unlike a list, a map has no place for an unreadable entry, so one bad key or value fails
        // the whole map. The caller then keeps the map's complete JSON, as a list element or as an
        // entry of the suite.
        if (!key || !decoded) return std::nullopt;
        map.emplace(std::move(*key), std::move(*decoded));
    }
    return map;
}

std::optional<SettingValue> decode(const QJsonValue& json, int depth) {
    // Exactly one member is required, so that `begin()` below is the tag and its value; {"int":
    // "5", "bool": true} is refused rather than read by one of its tags.
    if (depth > kMaxDepth || !json.isObject() || json.toObject().size() != 1) return std::nullopt;
    const QJsonObject object = json.toObject();
    const QString tag = object.begin().key();
    const QJsonValue v = object.begin().value();
    if (tag == "bool") return v.isBool() ? std::optional<SettingValue>(v.toBool()) : std::nullopt;
    if (tag == "int") return decodeInt(v);
    if (tag == "uint") return decodeUInt(v);
    if (tag == "real") return decodeReal(v);
    if (tag == "string") {
        return v.isString() ? std::optional<SettingValue>(v.toString().toStdString())
                            : std::nullopt;
    }
    if (tag == "stringBytes") {
        // Yields the same string kind as the "string" tag; only the spelling in the file differs,
        // and `encode` chooses it anew from the bytes at each save.
        auto text = v.isString() ? fromBase64(v.toString()) : std::nullopt;
        return text ? std::optional<SettingValue>(std::move(*text)) : std::nullopt;
    }
    if (tag == "bytes") return decodeBytes(v);
    if (tag == "list") return decodeList(v, depth);
    if (tag == "map") {
        auto map = decodeMap(v, depth);
        return map ? std::optional<SettingValue>(std::move(*map)) : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

QByteArray encodeSuite(const SettingMap& values, const QByteArray& unreadable) {
    QJsonObject encoded = encodeMap(values);
    // Empty bytes parse to a null document, whose object is empty, so the loop then adds nothing.
    const QJsonObject kept = QJsonDocument::fromJson(unreadable).object();
    // A key given a readable value since the read is no longer among the unreadable ones.
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        // Both objects use keys as the file spells them, so they compare directly, and the
        // readable value wins.
        if (!encoded.contains(it.key())) encoded.insert(it.key(), it.value());
    }
    const QJsonObject root{{"format", kFormat}, {"version", kVersion}, {"values", encoded}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<Suite> decodeSuite(const QByteArray& bytes) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject root = document.object();
    // A missing format reads as an empty string and a missing or non-numeric version as 0, so
    // neither matches.
    if (root.value("format").toString() != kFormat || root.value("version").toInt() != kVersion ||
        !root.value("values").isObject()) {
        return std::nullopt;
    }
    Suite suite;
    QJsonObject unreadable;
    const QJsonObject values = root.value("values").toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
        auto key = decodeKey(it.key());
        auto decoded = decode(it.value(), 0);
        if (key && decoded) {
            suite.values.emplace(std::move(*key), std::move(*decoded));
        } else {
            // The raw key is kept, not the decoded one, since the key itself may be what failed to
            // decode.
            unreadable.insert(it.key(), it.value());
        }
    }
    if (!unreadable.isEmpty()) {
        suite.unreadable = QJsonDocument(unreadable).toJson(QJsonDocument::Compact);
    }
    return suite;
}

QByteArray withoutEntry(const QByteArray& unreadable, const std::string& key) {
    if (unreadable.isEmpty()) return unreadable;
    QJsonObject kept = QJsonDocument::fromJson(unreadable).object();
    kept.remove(encodeKey(key));
    // No entries is spelt as empty bytes, not "{}". `SettingsStore::remove` compares the result
    // with its input to see whether anything was removed, so an untouched object must serialize to
    // the same bytes: keep the compact form used by `decodeSuite` and `withEntryMoved`.
    return kept.isEmpty() ? QByteArray() : QJsonDocument(kept).toJson(QJsonDocument::Compact);
}

QByteArray withEntryMoved(const QByteArray& unreadable, const std::string& from,
                          const std::string& to) {
    QJsonObject kept = QJsonDocument::fromJson(unreadable).object();
    const QJsonValue entry = kept.take(encodeKey(from));
    // Undefined means the key was absent; an entry whose value is JSON null is not undefined and
    // is moved like the others.
    if (entry.isUndefined()) return unreadable;
    // Replaces whatever is stored under `to`, so the caller must pass a free key, as the store
    // does with `freeAsideKey`.
    kept.insert(encodeKey(to), entry);
    return QJsonDocument(kept).toJson(QJsonDocument::Compact);
}

bool hasEntry(const QByteArray& unreadable, const std::string& key) {
    if (unreadable.isEmpty()) return false;
    return QJsonDocument::fromJson(unreadable).object().contains(encodeKey(key));
}

std::vector<std::string> entryKeys(const QByteArray& unreadable) {
    std::vector<std::string> keys;
    const QJsonObject kept = QJsonDocument::fromJson(unreadable).object();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        // An entry whose marked key is not valid base64 is left out of the result but stays in the
        // kept JSON, so a save still writes it back.
        if (auto key = decodeKey(it.key())) keys.push_back(std::move(*key));
    }
    return keys;
}

}  // namespace gm::platform::settings_codec
