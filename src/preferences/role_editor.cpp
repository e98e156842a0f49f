// SPDX-License-Identifier: MIT
#include "preferences/role_editor.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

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

// Shown in place of the boxes when the user's list of default applications does not read: the
// desktop would take it for empty, so changing any default would write over the user's list; or
// when it may not be written: a link that cannot be written through, in whose place the desktop
// would write a file, or a list (or its folder) read-only to the user, which the desktop would
// replace or fail to write. The file's name is the second line.
constexpr std::size_t kRefusalFileLine = 1;

using ProblemKind = platform::MimeAppsListProblem::Kind;

// What the user can do about a list that cannot be written.
const char* remedyOf(ProblemKind kind) {
    switch (kind) {
        case ProblemKind::readOnlyFile:
            return "Nothing was changed. Make it writable,";
        case ProblemKind::readOnlyFolder:
            return "Nothing was changed. Make the folder writable,";
        case ProblemKind::link:
        case ProblemKind::unreadable:
        case ProblemKind::badLine:
            break;
    }
    return "Nothing was changed. Mend the link,";
}

// Why the list cannot be written, one clause to a line ("is a link to …," then "whose folder
// does not exist."), so that a long link text cuts no more than its own line.
std::vector<std::string> unwritableLines(const platform::MimeAppsListProblem& problem) {
    std::vector<std::string> lines{
        localized("Your list of default applications cannot be written:"), problem.file};
    const std::string_view detail = problem.detail;
    for (std::size_t at = 0; at <= detail.size();) {
        const std::size_t comma = detail.find(", ", at);
        if (comma == std::string_view::npos) {
            lines.emplace_back(std::string(detail.substr(at)) + ".");
            break;
        }
        lines.emplace_back(detail.substr(at, comma + 1 - at));
        at = comma + 2;
    }
    lines.push_back(localized(remedyOf(problem.kind)));
    lines.push_back(localized("then open this panel again."));
    return lines;
}

std::vector<std::string> refusalLines(const platform::MimeAppsListProblem& problem) {
    switch (problem.kind) {
        case ProblemKind::unreadable:
            return {localized("Your list of default applications cannot be read:"), problem.file,
                    problem.detail, localized("Nothing was changed.")};
        case ProblemKind::badLine:
            return {
                localized("Your list of default applications cannot be read:"),
                problem.file,
                "line " + std::to_string(problem.line) + ": " + problem.detail,
                localized(problem.entryBeforeGroup ? "is an entry, but no group comes before it."
                                                   : "is not a group, an entry or a comment."),
                localized("Nothing was changed. Mend or remove that line,"),
                localized("then open this panel again.")};
        case ProblemKind::link:
        case ProblemKind::readOnlyFile:
        case ProblemKind::readOnlyFolder:
            break;
    }
    return unwritableLines(problem);
}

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
    if (!_roles.ownId()) {
        showNoEntry();
    } else {
        refuseUnreadableList();
    }
    updateStates();
    layout();
}

void RoleEditor::showNoEntry() {
    std::vector<std::string> lines;
    for (const char* line : kNoEntryLines) lines.push_back(localized(line));
    // The folder really looked in, which $XDG_DATA_HOME moves; a long one is cut in its middle.
    const std::size_t folderLine = lines.size();
    lines.push_back(platform::userApplicationsFolder() + ",");
    for (const char* line : kNoEntryLinesAfter) lines.push_back(localized(line));
    showNotice(lines, folderLine);
}

void RoleEditor::showNotice(const std::vector<std::string>& lines, std::size_t middleCutLine) {
    for (const auto& line : _noticeLines) line->removeFromSuperlayer();
    _noticeLines.clear();
    widgets::Style style;
    style.font = foundation::systemFont12();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto label = widgets::LabelLayer::make({}, lines[i], true, style);
        // Sized to its text once; the panel's layout may narrow it, which cuts the text.
        label->setAutoSizeToFit(false);
        if (i == middleCutLine)
            label->textLayer()->setTruncationMode(platform::TextTruncation::middle);
        _noticeLines.push_back(label);
        layer()->addSublayer(label);
    }
    for (const auto& box : _btnList) box->setHidden(true);
    _allBtn->setHidden(true);
    layout();
}

bool RoleEditor::refuseUnreadableList() {
    const auto problem = _roles.listProblem();
    if (!problem) return false;
    // A long path keeps its file's name: it is cut in its middle.
    showNotice(refusalLines(*problem), kRefusalFileLine);
    return true;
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
    // The lines of a notice fill the same grid rect, from its top down; a line too long for
    // the panel is cut (at its end, or in its middle for a path).
    double lineTop = h - 45;
    for (const auto& line : _noticeLines) {
        const auto size = line->fitSize();
        lineTop -= size.height + 2;
        line->setFrame({20, lineTop, std::min(size.width, w - 40), size.height});
        line->layoutSublayers();
    }
}

void RoleEditor::clickAll() {
    if (refuseUnreadableList()) return;
    const bool remove = _isAll;
    for (const RoleInfo& info : allRoles()) _roles.setRole(info.role, remove);
    updateStates();
}

void RoleEditor::clickOK() {
    auto keep = shared_from_this();
    if (_okCallback) _okCallback();
}

void RoleEditor::chooseRoleAction(platform::ButtonControl& sender) {
    if (refuseUnreadableList()) return updateStates();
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
