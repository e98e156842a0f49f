// SPDX-License-Identifier: MIT
#include "preferences/default_roles.h"

#include "platform/workspace/applications.h"
#include "platform/workspace/default_handlers.h"

namespace gm::preferences {
namespace {

// Turns a picture kind into its MIME types and claims or hands back the desktop's default handler
// for each. A tag from a control becomes a Role through roleFromTag; setRole and isDefault then
// expand it with contentTypes and work type by type. The stored entry id decides everything:
// without it the per-type methods return false before asking the platform. The raw kind has no
// fixed list and takes its types from the desktop entry instead.
constexpr const char* kRawParent = "image/x-dcraw";

std::vector<std::string> fixedTypes(Role role) {
    switch (role) {
        case Role::jpg:
            return {"image/jpeg"};
        case Role::png:
            return {"image/png"};
        case Role::gif:
            return {"image/gif"};
        case Role::webp:
            return {"image/webp"};
        case Role::heif:
            return {"image/heic", "image/heif"};
        case Role::bmp:
            return {"image/bmp"};
        case Role::tiff:
            return {"image/tiff"};
        case Role::raw:
            break;
    }
    return {};
}

}  // namespace

const std::vector<RoleInfo>& allRoles() {
    static const std::vector<RoleInfo> roles{
        {Role::jpg, "jpg / jpeg"},   {Role::png, "png"}, {Role::gif, "gif"},   {Role::webp, "webp"},
        {Role::heif, "heif / heic"}, {Role::bmp, "bmp"}, {Role::tiff, "tiff"}, {Role::raw, "raw"},
    };
    return roles;
}

// The bounds are the first and last Role values, jpg at 0 and raw at 7. A new Role needs the upper
// bound raised, a case in fixedTypes and an entry in allRoles.
std::optional<Role> roleFromTag(std::int64_t tag) {
    if (tag < 0 || tag > 7) return std::nullopt;
    return static_cast<Role>(tag);
}

DefaultRoles::DefaultRoles(std::optional<std::string> ownId) : _ownId(std::move(ownId)) {}

DefaultRoles DefaultRoles::installed() {
    const std::string& id = platform::ownApplicationId();
    if (!platform::isApplicationInstalled(id)) return DefaultRoles(std::nullopt);
    return DefaultRoles(id);
}

std::vector<std::string> DefaultRoles::contentTypes(Role role) const {
    std::vector<std::string> types = fixedTypes(role);
    // Raw without an entry id gives the empty list, so setRole does nothing and isDefault is
    // false.
    if (role != Role::raw || !_ownId) return types;
    // The camera formats are the raw types the desktop entry declares, which are the ones the
    // program opens; claiming their parent type would hand the program every other camera
    // format too.
    return platform::declaredSubtypes(*_ownId, kRawParent);
}

void DefaultRoles::setRole(Role role, bool remove) const {
    for (const auto& type : contentTypes(role)) setDefaultHandler(type, remove);
}

bool DefaultRoles::isDefault(Role role) const {
    // One matching type is enough: with image/heic claimed and image/heif not, the heif kind reads
    // as default.
    for (const auto& type : contentTypes(role)) {
        if (isDefaultHandler(type)) return true;
    }
    return false;
}

std::optional<platform::MimeAppsListProblem> DefaultRoles::listProblem() const {
    return platform::mimeAppsListProblem();
}

bool DefaultRoles::setDefaultHandler(const std::string& contentType, bool remove) const {
    if (!_ownId) return false;
    if (!remove) return platform::setDefaultHandlerForType(contentType, *_ownId);
    // Handing back gives the type to the first listed handler other than this program: from own,
    // A, B it goes to A.
    for (const auto& id : platform::handlersForType(contentType)) {
        if (id == *_ownId) continue;
        platform::setDefaultHandlerForType(contentType, id);
        return true;
    }
    // No other viewer to hand the type to: only this program's own entries go.
    return platform::removeOwnHandlerEntries(contentType, *_ownId);
}

bool DefaultRoles::isDefaultHandler(const std::string& contentType) const {
    if (!_ownId) return false;
    return platform::defaultHandlerForType(contentType) == *_ownId;
}

}  // namespace gm::preferences
