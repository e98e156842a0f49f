// SPDX-License-Identifier: MIT
#include "platform/views/text_colouring.h"

#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

#include "platform/graphics/drawing_context_qt.h"
#include "platform/views/text_editor_widget.h"

namespace gm::platform {
namespace {

// Holds the ranges of one document and paints them block by block when Qt asks.
class RangeHighlighter : public QSyntaxHighlighter {
  public:
    explicit RangeHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
        // The class has no meta-object of its own, so findChild alone would match any
        // QSyntaxHighlighter; the name tells this one apart.
        setObjectName(QStringLiteral("gm-range-highlighter"));
    }

    // Positions count from the start of the document and do not move with edits; a new list shows
    // once the blocks are highlighted again.
    std::vector<ColourRange> ranges;

  protected:
    // Cuts each range to the block and makes it block-relative: for a block of 5 units at 10, a
    // range at 8 of length 4 becomes setFormat(0, 2). A later call overwrites an earlier one, so
    // the last range wins.
    void highlightBlock(const QString& text) override {
        const auto blockStart = static_cast<std::size_t>(currentBlock().position());
        const std::size_t blockEnd = blockStart + static_cast<std::size_t>(text.size());
        for (const auto& range : ranges) {
            const std::size_t start = std::max(range.start, blockStart);
            const std::size_t end = std::min(range.start + range.length, blockEnd);
            if (start >= end) continue;
            setFormat(int(start - blockStart), int(end - start), toQColor(range.color));
        }
    }
};

RangeHighlighter* highlighterOf(QTextDocument* document) {
    return document->findChild<RangeHighlighter*>(QStringLiteral("gm-range-highlighter"),
                                                  Qt::FindDirectChildrenOnly);
}

}  // namespace

void setTextColours(TextEditorView& view, std::vector<ColourRange> ranges) {
    QTextDocument* document = view.editor()->document();
    auto* highlighter = highlighterOf(document);
    // The document owns the highlighter, and later calls reuse it.
    if (!highlighter) highlighter = new RangeHighlighter(document);
    highlighter->ranges = std::move(ranges);
    // New formats are no edit: the client must not hear of them as one.
    auto* editor = static_cast<TextEditorView::Editor*>(view.editor());
    // Put back afterwards, not cleared, so that a call made while the flag is already set leaves
    // it set.
    const bool wasSetting = editor->settingText;
    editor->settingText = true;
    highlighter->rehighlight();
    editor->settingText = wasSetting;
}

// Reads the block layout's formats, where the highlighter's colours go, not the text's own
// character formats. A position past the end, or on a line break, yields none.
std::optional<Color> textColourAt(const TextEditorView& view, std::size_t position) {
    const QTextDocument* document = view.editor()->document();
    const QTextBlock block = document->findBlock(int(position));
    if (!block.isValid()) return std::nullopt;
    const int local = int(position) - block.position();
    for (const auto& format : block.layout()->formats()) {
        if (local < format.start || local >= format.start + format.length) continue;
        if (!format.format.hasProperty(QTextFormat::ForegroundBrush)) continue;
        const QColor c = format.format.foreground().color();
        return Color{c.redF(), c.greenF(), c.blueF(), c.alphaF()};
    }
    return std::nullopt;
}

}  // namespace gm::platform
