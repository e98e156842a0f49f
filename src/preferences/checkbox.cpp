// SPDX-License-Identifier: MIT
#include "preferences/checkbox.h"

#include "foundation/utilities.h"

namespace gm::preferences {

// Builds a ready check box from a title key; sizeToFit runs after the localized title is set,
// since the width depends on the translated text and not on the key.
std::shared_ptr<platform::ButtonControl> makeCheckbox(std::int64_t tag, const std::string& title,
                                                      bool state,
                                                      platform::ButtonControl::Action action) {
    auto box = std::make_shared<platform::ButtonControl>(platform::ButtonType::switchBox);
    box->setTitle(foundation::localized(title));
    box->setAction(std::move(action));
    box->tag = tag;
    box->setOn(state);
    box->sizeToFit();
    return box;
}

}  // namespace gm::preferences
