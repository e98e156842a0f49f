// SPDX-License-Identifier: MIT
#include "platform/imageio/xml_start_tags.h"

#include <QXmlStreamReader>

namespace gm::platform {

// Pulls tokens from a streaming XML reader and hands each start tag to the callback, skipping
// text, comments and end tags; a false from the callback ends the walk.
void readXmlStartTags(
    std::string_view utf8,
    const std::function<bool(const std::string& name, const XmlAttributes& attributes)>& onStart) {
    QXmlStreamReader reader(
        QByteArray::fromRawData(utf8.data(), static_cast<qsizetype>(utf8.size())));
    reader.setNamespaceProcessing(false);
    // A syntax error also makes atEnd() true, so tags read before the error have already been
    // handed over.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) continue;
        XmlAttributes attributes;
        for (const auto& attribute : reader.attributes()) {
            attributes.emplace_back(attribute.qualifiedName().toString().toStdString(),
                                    attribute.value().toString().toStdString());
        }
        if (!onStart(reader.qualifiedName().toString().toStdString(), attributes)) return;
    }
}

}  // namespace gm::platform
