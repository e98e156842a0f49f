// SPDX-License-Identifier: MIT
// The alert (plain text, buttons in order, the suppression box) and the open dialog taking
// files and folders at once.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/dialogs/alert_qt.h"
#include "platform/dialogs/open_dialog_qt.h"

namespace gm::platform {
namespace {

// Keeps a picture of the widget for review when GM_WIDGETS_REVIEW_DIR names a folder.
void keepForReview(QWidget& widget, const QString& name) {
    const auto folder = qEnvironmentVariable("GM_WIDGETS_REVIEW_DIR");
    if (!folder.isEmpty()) widget.grab().save(folder + "/" + name + ".png");
}

AlertSpec deleteSpec() {
    AlertSpec spec;
    spec.message = "Move <b>a.jpg</b> to the Trash?";
    spec.buttons = {"Delete", "Cancel"};
    spec.suppression = "Do not show this warning again";
    return spec;
}

TEST(Alert, ShowsTheMessageAsPlainTextWithItsButtonsInOrder) {
    const auto alert = makeAlertBox(deleteSpec());
    EXPECT_EQ(alert.box->textFormat(), Qt::PlainText);
    EXPECT_EQ(alert.box->text(), "Move <b>a.jpg</b> to the Trash?");
    ASSERT_EQ(alert.buttons.size(), 2u);
    EXPECT_EQ(alert.buttons[0]->text(), "Delete");
    EXPECT_EQ(alert.buttons[1]->text(), "Cancel");
    EXPECT_EQ(alert.box->defaultButton(), alert.buttons[0]);
    ASSERT_NE(alert.box->checkBox(), nullptr);
    EXPECT_EQ(alert.box->checkBox()->text(), "Do not show this warning again");
    EXPECT_EQ(alert.box->icon(), QMessageBox::Warning);
    alert.box->show();
    keepForReview(*alert.box, "alert_delete");
}

TEST(Alert, AnswerCarriesTheButtonAndTheBoxEvenOnCancel) {
    auto alert = makeAlertBox(deleteSpec());
    QTimer::singleShot(0, alert.box.get(), [&] {
        alert.box->checkBox()->setChecked(true);
        alert.buttons[1]->click();
    });
    alert.box->exec();
    const auto answer = answerOf(alert);
    EXPECT_EQ(answer.button, 1);
    EXPECT_TRUE(answer.suppressed);
}

TEST(Alert, WithoutButtonsHasOneOkAndNoBox) {
    AlertSpec spec;
    spec.message = "Done";
    const auto alert = makeAlertBox(spec);
    ASSERT_EQ(alert.buttons.size(), 1u);
    EXPECT_EQ(alert.buttons[0]->text(), "OK");
    EXPECT_EQ(alert.box->checkBox(), nullptr);
}

QAbstractItemView* listOf(FilesAndFoldersDialog& dialog) {
    for (auto* view : dialog.findChildren<QAbstractItemView*>()) {
        if (view->objectName() == "listView") return view;
    }
    return nullptr;
}

TEST(OpenDialog, AcceptsFilesAndFoldersTogether) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("folder");
    QFile(dir.path() + "/a.jpg").open(QIODevice::WriteOnly);
    QFile(dir.path() + "/b.txt").open(QIODevice::WriteOnly);
    FilesAndFoldersDialog dialog(nullptr, {"jpg", "png"});
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    dialog.setDirectory(dir.path());
    dialog.show();
    auto* list = listOf(dialog);
    ASSERT_NE(list, nullptr);
    // The model lists folders in the background and may first report the folder it started
    // in: wait for the rows of ours, the folder and the picture.
    const auto rows = [&] { return list->model()->rowCount(list->rootIndex()); };
    QDeadlineTimer deadline(5000);
    while (rows() < 2 && !deadline.hasExpired()) QCoreApplication::processEvents();
    ASSERT_GE(rows(), 2);
    // Select the folder and the picture in the dialog's list.
    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
        const auto index = list->model()->index(row, 0, list->rootIndex());
        list->selectionModel()->select(index, QItemSelectionModel::Select);
    }
    ASSERT_FALSE(list->selectionModel()->selectedIndexes().isEmpty())
        << list->model()->rowCount(list->rootIndex());
    keepForReview(dialog, "open_dialog");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    QStringList chosen = dialog.chosen();
    chosen.sort();
    EXPECT_EQ(chosen, (QStringList{dir.path() + "/a.jpg", dir.path() + "/folder"}));
}

}  // namespace
}  // namespace gm::platform
