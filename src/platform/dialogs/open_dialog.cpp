// SPDX-License-Identifier: MIT
#include "platform/dialogs/open_dialog.h"

#include <QAbstractItemView>
#include <QFileSystemModel>

#include "platform/dialogs/open_dialog_qt.h"
#include "platform/windows/keyboard_return.h"
#include "platform/windows/window.h"
#include "platform/windows/window_host.h"

namespace gm::platform {

FilesAndFoldersDialog::FilesAndFoldersDialog(QWidget* parent, const QStringList& extensions)
    : QFileDialog(parent) {
    // The desktop's own dialog cannot be asked to take folders and files at once.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::ExistingFiles);
    setAcceptMode(QFileDialog::AcceptOpen);
    setOption(QFileDialog::ShowDirsOnly, false);
    setOption(QFileDialog::ReadOnly, true);  // no creating folders
    QStringList patterns;
    for (const auto& extension : extensions) patterns << "*." + extension;
    if (!patterns.isEmpty()) {
        setNameFilters({tr("Pictures (%1)").arg(patterns.join(' ')), tr("All Files (*)")});
    }
    setWindowTitle(tr("Open"));
}

QStringList FilesAndFoldersDialog::selectedInView() const {
    QStringList paths;
    for (auto* view : findChildren<QAbstractItemView*>()) {
        if (!view->isVisible() && isVisible()) continue;
        if (view->objectName() != "listView" && view->objectName() != "treeView") continue;
        // The list selects only the name column of a row, the detail view every column.
        for (const auto& index : view->selectionModel()->selectedIndexes()) {
            if (index.column() != 0) continue;
            const auto path = index.data(QFileSystemModel::FilePathRole).toString();
            if (!path.isEmpty() && !paths.contains(path)) paths << path;
        }
        if (!paths.isEmpty()) break;
    }
    return paths;
}

void FilesAndFoldersDialog::accept() {
    _chosen = selectedInView();
    // Nothing picked in the list: a typed name or a folder to enter, as the dialog does.
    if (_chosen.isEmpty()) {
        QFileDialog::accept();
        if (result() == QDialog::Accepted) _chosen = selectedFiles();
        return;
    }
    QDialog::accept();
}

void showOpenDialog(const std::shared_ptr<Window>& parent,
                    const std::vector<std::string>& extensions,
                    std::function<void(std::vector<std::string>)> done) {
    QStringList list;
    for (const auto& extension : extensions) list << QString::fromStdString(extension);
    auto* host = parent ? static_cast<QWidget*>(parent->host()) : nullptr;
    auto* dialog = new FilesAndFoldersDialog(host, list);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(host ? Qt::WindowModal : Qt::NonModal);
    QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, done = std::move(done)] {
        std::vector<std::string> paths;
        for (const auto& path : dialog->chosen()) paths.push_back(path.toStdString());
        if (done && !paths.empty()) done(std::move(paths));
    });
    // Chosen or cancelled, the keyboard goes back to the window the dialog came from.
    std::weak_ptr<Window> cameFrom = parent ? parent : Window::keyWindow();
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [cameFrom](int) { returnKeyboard(cameFrom); });
    dialog->show();
    // Without a window manager nothing hands a new window the keyboard: the dialog takes it
    // itself, so that typing goes into it and not to the window behind.
    dialog->raise();
    dialog->activateWindow();
}

}  // namespace gm::platform
