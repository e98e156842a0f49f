// SPDX-License-Identifier: MIT
#pragma once

// The Shortcut page: one row per entry of the user's shortcut table (the command's name and a
// key input that stores what it captures at once), buttons to add and delete rows, and the
// command editor on a double click. The table and the user commands are the only truth; the
// rows are rebuilt from them after every change. Main thread only; make it with
// ShortcutPreferencesView::make.

#include <memory>
#include <optional>

#include "preferences/command_editor_view.h"
#include "preferences/panel_host.h"
#include "widgets/action_receiver.h"
#include "widgets/button.h"
#include "widgets/input/input_delegate.h"
#include "widgets/label_layer.h"
#include "widgets/scroll_view.h"
#include "widgets/table/table_view.h"

namespace gm::preferences {

class ShortcutPreferencesView : public platform::View,
                                public widgets::ActionReceiver,
                                public widgets::InputDelegate,
                                public widgets::TableViewDelegate {
  public:
    static std::shared_ptr<ShortcutPreferencesView> make(const platform::Rect& frame,
                                                         std::weak_ptr<PanelHost> controller);
    ShortcutPreferencesView(const platform::Rect& frame, std::weak_ptr<PanelHost> controller);

    std::shared_ptr<PanelHost> controller() const { return _controller.lock(); }
    const std::shared_ptr<widgets::ScrollView>& scrollView() const { return _scrollView; }
    const std::shared_ptr<widgets::TableView>& table() const { return _table; }
    const std::shared_ptr<widgets::Button>& addBtn() const { return _addBtn; }

    void reloadRows();
    void clickAdd();
    void clickDelete();
    void openEditor(std::optional<CommandEditorView::Row> row);
    // Validates and applies the editor's result; true when the panel may close.
    bool commitEditor(CommandEditorView& editor);
    bool commit(const CommandEditorView::Result& r);
    // The editor shown last, while it is open.
    std::shared_ptr<CommandEditorView> openEditorView() const { return _editor.lock(); }

    void performAction(const widgets::Selector& selector, platform::View& sender) override;
    void inputViewStringChanged(widgets::InputView& input) override;
    bool shouldSelectRow(widgets::TableView&, int, widgets::TableRow&) override { return true; }
    void selectionChanged(widgets::TableView&,
                          const std::vector<std::shared_ptr<widgets::TableRow>>&) override {}
    void rowClicked(widgets::TableView&, int, widgets::TableRow&) override {}
    void rowDoubleClicked(widgets::TableView& table, int index, widgets::TableRow& row) override;
    void layout() override;

  private:
    void build();
    std::shared_ptr<platform::View> makeKeyInput(int index, const std::string& key);
    std::shared_ptr<ShortcutInput> keyInputAt(int row) const;
    // The row whose key input holds the keyboard, if one does.
    std::optional<int> focusedKeyRow() const;
    void fitKeyColumn();
    double keyColumnLimit() const;
    bool fail(const char* message);
    void applyToExistingRow(const CommandEditorView::Result& r);
    bool addRow(const CommandEditorView::Result& r);

    std::weak_ptr<PanelHost> _controller;
    std::shared_ptr<widgets::ScrollView> _scrollView;
    std::shared_ptr<widgets::TableView> _table;
    std::shared_ptr<widgets::LabelLayer> _commandLabel;
    std::shared_ptr<widgets::LabelLayer> _keyLabel;
    std::shared_ptr<widgets::Button> _addBtn;
    std::shared_ptr<widgets::Button> _delBtn;
    std::weak_ptr<CommandEditorView> _editor;
};

}  // namespace gm::preferences
