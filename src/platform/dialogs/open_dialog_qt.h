// SPDX-License-Identifier: MIT
#pragma once

// Qt's own file dialog made to accept files and folders alike: "Open" takes what is selected
// in its list, folders included, instead of entering a selected folder. Main thread only.

#include <QFileDialog>
#include <QStringList>

namespace gm::platform {

class FilesAndFoldersDialog : public QFileDialog {
  public:
    FilesAndFoldersDialog(QWidget* parent, const QStringList& extensions);

    // The paths the dialog was accepted with.
    const QStringList& chosen() const { return _chosen; }
    void accept() override;

  private:
    QStringList selectedInView() const;

    QStringList _chosen;
};

}  // namespace gm::platform
