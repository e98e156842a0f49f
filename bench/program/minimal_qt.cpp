// SPDX-License-Identifier: MIT
// A minimal Qt 6 program showing one picture: an application, the picture read into an image,
// and one widget that paints it, scaled down to fit and centred. The whole-program benchmark
// builds it apart from the product and times its launch beside the viewers, as the floor of
// what a Qt program takes to show a picture on the same machine in the same run.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

namespace {

class PictureWidget final : public QWidget {
  public:
    explicit PictureWidget(QImage image) : _image(std::move(image)) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (_image.isNull()) return;
        QSize size = _image.size();
        if (size.width() > width() || size.height() > height())
            size.scale(this->size(), Qt::KeepAspectRatio);
        QRect target(QPoint(), size);
        target.moveCenter(rect().center());
        painter.drawImage(target, _image);
    }

  private:
    QImage _image;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 64;
    PictureWidget window{QImage(QString::fromLocal8Bit(argv[1]))};
    window.resize(1920, 1080);
    window.show();
    return app.exec();
}
