// SPDX-License-Identifier: MIT
// gm-drop-target <received file> [<x> <y> <width> <height>]: a window of another program that
// takes file drops (text/uri-list), for the scenarios that drag files out of the viewer. It
// accepts what a drag offers over it, and on each drop appends the URLs it received to the file,
// one a line, then a line "--"; its window lists them too, for a screenshot. What it hears (enter,
// moves, leave, drop) goes to the standard error, so a failed scenario shows how far a drag got.
// With no window manager the window goes where it is asked, at (x, y) in screen pixels.

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

namespace {

class DropTarget : public QWidget {
  public:
    explicit DropTarget(QString received) : _received(std::move(received)) {
        setWindowTitle(QStringLiteral("Drop target"));
        setAcceptDrops(true);
        setAutoFillBackground(true);
        QPalette look = palette();
        look.setColor(QPalette::Window, QColor(0xff, 0xff, 0xe0));
        setPalette(look);
        auto* layout = new QVBoxLayout(this);
        _list = new QLabel(QStringLiteral("Drop files here"), this);
        _list->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        _list->setTextFormat(Qt::PlainText);
        _list->setWordWrap(true);
        layout->addWidget(_list);
    }

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        std::fprintf(stderr, "enter: %s, actions %d\n",
                     qPrintable(event->mimeData()->formats().join(' ')),
                     int(event->possibleActions()));
        if (!event->mimeData()->hasUrls()) return event->ignore();
        event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        std::fprintf(stderr, "move: %d,%d\n", int(event->position().x()),
                     int(event->position().y()));
        if (!event->mimeData()->hasUrls()) return event->ignore();
        event->acceptProposedAction();
    }
    void dragLeaveEvent(QDragLeaveEvent*) override { std::fprintf(stderr, "leave\n"); }
    void dropEvent(QDropEvent* event) override {
        const QList<QUrl> urls = event->mimeData()->urls();
        std::fprintf(stderr, "drop: %d urls (%s: %d bytes)\n", int(urls.size()),
                     qPrintable(event->mimeData()->formats().join(' ')),
                     int(event->mimeData()->data(QStringLiteral("text/uri-list")).size()));
        QByteArray lines;
        QString shown = QStringLiteral("Dropped %1:\n").arg(++_drops);
        for (const QUrl& url : urls) {
            // The encoded form: a name that is not UTF-8 keeps its bytes as percent escapes.
            lines += url.toEncoded() + '\n';
            shown += url.toString(QUrl::PreferLocalFile) + '\n';
        }
        lines += "--\n";
        QFile file(_received);
        if (file.open(QIODevice::Append)) file.write(lines);
        _list->setText(shown);
        event->acceptProposedAction();
    }

  private:
    QString _received;
    QLabel* _list = nullptr;
    int _drops = 0;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 && args.size() != 6) {
        std::fprintf(stderr, "usage: gm-drop-target <received file> [x y width height]\n");
        return 2;
    }
    DropTarget target(args[1]);
    if (args.size() == 6) {
        target.setGeometry(args[2].toInt(), args[3].toInt(), args[4].toInt(), args[5].toInt());
    } else {
        target.resize(400, 300);
    }
    target.show();
    return app.exec();
}
