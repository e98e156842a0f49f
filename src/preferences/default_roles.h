// SPDX-License-Identifier: MIT
#pragma once

// The picture kinds whose default viewer the program can claim or hand back, each standing for
// one or more MIME types, and the claim and hand-back themselves. The program's identity is its
// installed desktop entry: run without one (from a build tree), nothing is claimed or handed
// back and no kind reads as claimed. Main thread only.

#include <optional>
#include <string>
#include <vector>

#include "platform/workspace/default_handlers.h"

namespace gm::preferences {

enum class Role { jpg = 0, png, gif, webp, heif, bmp, tiff, raw };

struct RoleInfo {
    Role role;
    const char* title;
};

const std::vector<RoleInfo>& allRoles();
std::optional<Role> roleFromTag(std::int64_t tag);

class DefaultRoles {
  public:
    // The desktop entry id the program claims under; the installed entry by default.
    explicit DefaultRoles(std::optional<std::string> ownId);
    static DefaultRoles installed();

    const std::optional<std::string>& ownId() const { return _ownId; }
    // The role's MIME types, in the order they are set.
    std::vector<std::string> contentTypes(Role role) const;
    // Claims or hands back every type of the role.
    void setRole(Role role, bool remove) const;
    // Whether the program is the default of any type of the role.
    bool isDefault(Role role) const;

    // Why no default can be changed now: the user's list of defaults does not read.
    std::optional<platform::MimeAppsListProblem> listProblem() const;

    bool setDefaultHandler(const std::string& contentType, bool remove) const;
    bool isDefaultHandler(const std::string& contentType) const;

  private:
    std::optional<std::string> _ownId;
};

}  // namespace gm::preferences
