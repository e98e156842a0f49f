// SPDX-License-Identifier: MIT
#include "preferences/role_editor.h"

#include <algorithm>
#include <cmath>

#include "foundation/fonts.h"
#include "foundation/utilities.h"
#include "platform/graphics/system_colors.h"
#include "platform/workspace/applications.h"

namespace gm::preferences {
namespace {

using foundation::localized;

std::shared_ptr<widgets::Button> makeButton(const char* text, const char* action,
                                            platform::Color background) {
    widgets::Style style;
    style.background = background;
    return widgets::Button::makeWithTarget({}, localized(text), std::nullopt,
                                           widgets::Selector{action}, nullptr, style);
}

// Shown in place of the boxes when the program runs without its installed desktop entry: the
// desktop knows applications only by their entries, so there is nothing to make the default.
// The user's folder of entries stands between the two parts.
constexpr const char* kNoEntryLines[] = {
    "Glintmosaic's desktop entry is not installed,",
    "so it cannot be made the default viewer.",
    "scripts/run.sh installs glintmosaic.desktop into",
};
constexpr const char* kNoEntryLinesAfter[] = {
    "and so does scripts/install-desktop-entry.sh",
    "BUILD-FOLDER.",
};

}  // namespace

std::shared_ptr<RoleEditor> RoleEditor::make(std::function<void()> okCallback, DefaultRoles roles) {
    auto editor = std::make_shared<RoleEditor>(std::move(okCallback), std::move(roles));
    editor->build();
    return editor;
}

RoleEditor::RoleEditor(std::function<void()> okCallback, DefaultRoles roles)
    : PanelView(platform::Rect{0, 0, 350, 200}),
      _okCallback(std::move(okCallback)),
      _roles(std::move(roles)) {}

void RoleEditor::build() {
    widgets::Style titleStyle;
    titleStyle.font = foundation::systemFont14();
    _title = widgets::LabelLayer::make({}, localized("Default Files"), true, titleStyle);
    _okBtn = makeButton("OK", "clickOK:", platform::controlAccentColor());
    _allBtn = makeButton("Select All", "clickAll:", platform::separatorColor());
    applyPanelLook(*this);
    layer()->addSublayer(_title);
    addSubview(_okBtn);
    addSubview(_allBtn);
    createButtons();
    if (!_roles.ownId()) showNoEntry();
    updateStates();
    layout();
}

void RoleEditor::showNoEntry() {
    widgets::Style style;
    style.font = foundation::systemFont12();
    const auto addLine = [&](const std::string& text) {
        _noEntryLines.push_back(widgets::LabelLayer::make({}, text, true, style));
        layer()->addSublayer(_noEntryLines.back());
    };
    for (const char* line : kNoEntryLines) addLine(localized(line));
    // The folder really looked in, which $XDG_DATA_HOME moves; a long one is cut in its middle.
    addLine(platform::userApplicationsFolder() + ",");
    _noEntryLines.back()->textLayer()->setTruncationMode(platform::TextTruncation::middle);
    for (const char* line : kNoEntryLinesAfter) addLine(localized(line));
    for (const auto& box : _btnList) box->setHidden(true);
    _allBtn->setHidden(true);
}

void RoleEditor::createButtons() {
    std::weak_ptr<View> weak = weak_from_this();
    for (const RoleInfo& info : allRoles()) {
        auto box = std::make_shared<platform::ButtonControl>(platform::ButtonType::switchBox);
        box->tag = static_cast<std::int64_t>(info.role);
        box->setTitle(localized(info.title));
        box->setBordered(false);
        box->setAction([weak](platform::ButtonControl& sender) {
            if (auto self = weak.lock()) static_cast<RoleEditor&>(*self).chooseRoleAction(sender);
        });
        box->sizeToFit();
        addSubview(box);
        _btnList.push_back(box);
    }
}

void RoleEditor::layout() {
    const double w = bounds().width();
    const double h = bounds().height();
    const auto titleSize = _title->frame().size;
    _title->setFrame({20, h - 15 - titleSize.height, titleSize.width, titleSize.height});
    _allBtn->setFrameOrigin({20, 15});
    _okBtn->setFrameOrigin({w - 20 - _okBtn->frame().width(), 15});
    // Three boxes to a row inside the grid rect (40, 60, w - 40, h - 90), from its top down.
    const double gridWidth = w - 40;
    const double gridHeight = h - 90;
    const double columnStep = std::floor(gridWidth / 3);
    const double rows = std::ceil(double(_btnList.size()) / 3);
    const double rowStep = rows > 0 ? std::floor(gridHeight / rows) : 0;
    double y = 60 + gridHeight;
    double offset = 0;
    for (std::size_t i = 0; i < _btnList.size(); ++i) {
        if (i % 3 == 0) {
            offset = 0;
            y -= rowStep;
        } else {
            offset += columnStep;
        }
        _btnList[i]->setFrameOrigin({40 + offset, y});
    }
    // The lines of the missing-entry notice fill the same grid rect, from its top down.
    double lineTop = h - 45;
    for (const auto& line : _noEntryLines) {
        const auto size = line->frame().size;
        lineTop -= size.height + 2;
        line->setFrame({20, lineTop, std::min(size.width, w - 40), size.height});
        line->layoutSublayers();
    }
}

void RoleEditor::clickAll() {
    const bool remove = _isAll;
    for (const RoleInfo& info : allRoles()) _roles.setRole(info.role, remove);
    updateStates();
}

void RoleEditor::clickOK() {
    auto keep = shared_from_this();
    if (_okCallback) _okCallback();
}

void RoleEditor::chooseRoleAction(platform::ButtonControl& sender) {
    if (const auto role = roleFromTag(sender.tag)) _roles.setRole(*role, !sender.isOn());
    updateStates();
}

void RoleEditor::updateStates() {
    _isAll = true;
    for (const auto& box : _btnList) {
        const auto role = roleFromTag(box->tag);
        const bool on = role && _roles.isDefault(*role);
        box->setOn(on);
        _isAll = _isAll && on;
    }
    _allBtn->setText(localized(_isAll ? "Cancel All" : "Select All"));
    _allBtn->sizeToFit();
}

void RoleEditor::performAction(const widgets::Selector& selector, platform::View&) {
    if (selector.name == "clickOK:") return clickOK();
    if (selector.name == "clickAll:") return clickAll();
}

}  // namespace gm::preferences
