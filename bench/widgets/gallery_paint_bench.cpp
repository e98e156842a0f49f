// SPDX-License-Identifier: MIT
// Cost of painting the widget gallery through its views and layer trees, against a reference
// measured in the same run: the same shapes, pictures and texts, collected once from the trees
// into a flat list and painted with QPainter directly into an image of the same size.

#include <benchmark/benchmark.h>

#include "support/ratio_reporter.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <variant>
#include <vector>

#include "gallery/gallery_content.h"
#include "platform/dispatch/timers.h"
#include "platform/layers/text_layer.h"
#include "platform/views/scroll_view.h"
#include "platform/views/text_field.h"
#include "platform/views/view_snapshot.h"

using namespace gm;
using platform::Layer;
using platform::Rect;
using platform::View;

namespace {

QColor qColor(const platform::Color& c) {
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha));
}

// Wraps the platform image's pixels without copying them, so a result must not be used after those
// pixels are freed. The row stride is passed on because rows may be longer than the width needs.
QImage qImage(const platform::Image& image) {
    return QImage(image.bits(), image.width(), image.height(), image.bytesPerRow(),
                  QImage::Format_ARGB32_Premultiplied);
}

// One thing to paint, in gallery pixels (top-left origin).
struct Shape {
    QRectF rect;
    double radius = 0;
    // An invalid colour, the default, means that this part is not painted.
    QColor fill;
    QColor border;
    double borderWidth = 0;
    double opacity = 1;
};
struct Picture {
    QRectF rect;
    QImage image;
    double opacity = 1;
};
struct Text {
    QRectF rect;
    QString text;
    QFont font;
    QColor color;
    int flags = 0;
    double opacity = 1;
};
using Item = std::variant<Shape, Picture, Text>;

// Walks the view tree and each view's layer tree depth first, a parent before its children. The
// order of `items` is therefore the paint order, back to front, and must be kept.
class Collector {
  public:
    std::vector<Item> items;

    // A hidden view returns before the recursion, so its whole subtree is left out.
    void view(const View& v, const View& root) {
        if (v.isHidden()) return;
        const Rect r = v.convertRectToView(v.bounds(), &root);
        const QRectF area(r.x(), r.y(), r.width(), r.height());
        layer(*v.layer(), area.topLeft(), v.bounds().height(), v.isFlipped(), v.alphaValue());
        if (const auto* field = dynamic_cast<const platform::TextField*>(&v)) {
            const Rect t = field->textRectForBounds(field->bounds());
            QFont font(QString::fromStdString(field->font().family()));
            // Qt takes whole pixel sizes, so the size is rounded to the nearest: 12.4 gives 12 and
            // 12.5 gives 13.
            font.setPixelSize(int(field->font().size() + 0.5));
            items.push_back(Text{QRectF(area.x() + t.x(), area.y() + t.y(), t.width(), t.height()),
                                 QString::fromStdString(field->stringValue()), font,
                                 qColor(field->textColor()), Qt::AlignLeft | Qt::AlignTop, 1});
        }
        if (const auto* scroll = dynamic_cast<const platform::ScrollView*>(&v)) {
            if (scroll->hasVerticalScroller()) {
                // The scroller is represented by a plain grey bar 10 pixels wide along the right
                // edge: in a view ending at x = 300 it spans 290 to 300.
                items.push_back(Shape{QRectF(area.right() - 10, area.y(), 10, area.height()), 0,
                                      QColor(200, 200, 200), QColor(), 0, 1});
            }
        }
        for (const auto& sub : v.subviews()) view(*sub, root);
    }

  private:
    // `origin`: the top-left of the layer's superlayer (or view) in gallery pixels.
    void layer(const Layer& l, QPointF origin, double superHeight, bool flipped, double opacity) {
        // Opacity multiplies down the tree, so nothing below a layer of zero opacity could show
        // and the subtree is skipped.
        if (l.isHidden() || l.opacity() <= 0) return;
        const Rect f = l.frame();
        // Items use a top-left origin, so a y-up frame is turned over within its parent's height.
        // With a parent 100 high, a frame at y 10 of height 20 has its top at 100 - 30 = 70; in a
        // flipped view it stays at 10.
        const double top = flipped ? f.minY() : superHeight - f.maxY();
        const QRectF rect(origin.x() + f.minX(), origin.y() + top, f.width(), f.height());
        const double alpha = opacity * l.opacity();
        // Within one layer the order is background and border, contents, drawn content, text, then
        // sublayers, so each covers the ones before it.
        if (l.backgroundColor() || l.borderWidth() > 0) {
            items.push_back(Shape{rect, l.cornerRadius(),
                                  l.backgroundColor() ? qColor(*l.backgroundColor()) : QColor(),
                                  l.borderColor() ? qColor(*l.borderColor()) : QColor(),
                                  l.borderWidth(), alpha});
        }
        if (!l.contents().isNull()) items.push_back(Picture{rect, qImage(l.contents()), alpha});
        const auto& drawn = platform::drawnContentOf(
            l, f.size, 1, flipped ? platform::Orientation::flipped : platform::Orientation::yUp);
        if (!drawn.isNull()) items.push_back(Picture{rect, qImage(drawn), alpha});
        if (const auto* text = dynamic_cast<const platform::TextLayer*>(&l)) {
            QFont font(QString::fromStdString(text->font().family()));
            font.setPixelSize(int(text->font().size() + 0.5));
            items.push_back(Text{rect, QString::fromStdString(text->string()), font,
                                 qColor(text->foregroundColor()),
                                 Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, alpha});
        }
        // Sublayers are placed from this layer's top-left corner and turned over within its
        // height, not the view's.
        for (const auto& sub : l.sublayers())
            layer(*sub, rect.topLeft(), f.height(), flipped, alpha);
    }
};

// The painter keeps its state between items, so each overload sets the opacity it needs instead of
// relying on the last one.
void paint(QPainter& p, const Shape& s) {
    p.setOpacity(s.opacity);
    QPainterPath path;
    path.addRoundedRect(s.rect, s.radius, s.radius);
    if (s.fill.isValid() && s.fill.alpha() > 0) p.fillPath(path, s.fill);
    // The stroke is centred on the outline: a border of width 2 reaches 1 pixel outside the
    // rectangle and 1 inside.
    if (s.borderWidth > 0 && s.border.isValid()) p.strokePath(path, QPen(s.border, s.borderWidth));
}
void paint(QPainter& p, const Picture& pic) {
    p.setOpacity(pic.opacity);
    p.drawImage(pic.rect, pic.image);
}
void paint(QPainter& p, const Text& t) {
    p.setOpacity(t.opacity);
    p.setFont(t.font);
    p.setPen(t.color);
    // Text wider than its rectangle is shortened with an ellipsis. The measuring is repeated at
    // each paint, so its cost counts in the reference time.
    p.drawText(t.rect, t.flags,
               QFontMetricsF(t.font).elidedText(t.text, Qt::ElideRight, t.rect.width()));
}

// Member order matters: the manual clock exists before the gallery is made and is destroyed after
// it, and the collected items go first of all.
struct Fixture {
    platform::ManualClockScope clock;
    widgets::gallery::Gallery gallery;
    Collector collector;
    Fixture() {
        gallery = widgets::gallery::makeGallery();
        // Let the prompts pop in and the cover fade in.
        for (int i = 0; i < 60; ++i) {
            // Sixty steps of 1/60 s advance the manual clock by one second in total, with a frame
            // fired after each step and no real waiting.
            clock.clock.advance(1.0 / 60);
            clock.clock.fireFrame();
        }
        // Collected only after the frames have run, so the list holds the settled state. The root
        // is also the conversion target, which puts all view rectangles in its coordinates.
        collector.view(*gallery.root, *gallery.root);
    }
};

// Lets the benchmark functions, which receive only their state, reach the fixture. It owns nothing
// and is set only while main's fixture lives.
Fixture* gFixture = nullptr;

void BM_GalleryViews(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(platform::renderView(*gFixture->gallery.root, 1));
}

void BM_PlainPainter(benchmark::State& state) {
    const auto size = widgets::gallery::kGallerySize;
    for (auto _ : state) {
        QImage image(int(size.width), int(size.height), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has uninitialised pixels, so it must be cleared before anything is blended
        // onto it. Allocation and clearing are both inside the timed loop.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                               QPainter::TextAntialiasing);
        for (const Item& item : gFixture->collector.items) {
            // The generic lambda picks the `paint` overload for the type held, so a new
            // alternative in `Item` needs its own overload to compile.
            std::visit([&](const auto& i) { paint(painter, i); }, item);
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(BM_GalleryViews)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainPainter)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when the application object is constructed, so this must come
    // first. A value already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        // The inner block destroys the fixture while the application object still exists, since
        // its fonts and views depend on Qt.
        Fixture fixture;
        gFixture = &fixture;
        std::printf("reference: %zu shapes, pictures and texts\n", fixture.collector.items.size());
        gm::bench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        // Both names must match the registered benchmarks, and the ratio can be printed only after
        // they have run.
        reporter.printRatio("BM_GalleryViews", "BM_PlainPainter",
                            "the gallery through its views against the same shapes and texts "
                            "painted with plain QPainter; goal at most 1.3");
        gFixture = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
