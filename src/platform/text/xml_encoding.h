// SPDX-License-Identifier: MIT
#pragma once

// The text of an XML document read in the encoding the document names, as UTF-8 that any XML
// reader takes the same way. Pure function of the bytes; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace gm::platform {

// The document as UTF-8. Its encoding is named by a byte-order mark (UTF-8, UTF-16 or UTF-32),
// else by the first bytes of a UTF-16 "<?" without one, else by the encoding declaration, else
// it is UTF-8. The declaration of the text returned names UTF-8, so that a reader given it reads
// what the document meant. Absent when the bytes do not decode in the document's encoding, or
// the encoding is unknown or no encoding name at all.
std::optional<std::string> xmlDocumentAsUtf8(std::string_view bytes);

}  // namespace gm::platform
