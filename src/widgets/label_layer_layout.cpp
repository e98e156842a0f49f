// SPDX-License-Identifier: MIT
// Measuring and laying out a LabelLayer: the icon's size, the gap, the fitted size and the
// places of the icon and the text inside the padding.

#include <algorithm>
#include <cmath>

#include "platform/layers/transaction.h"
#include "widgets/label_layer.h"

namespace gm::widgets {
namespace {

// Horizontal places of the icon and the text for an alignment mode.
struct Columns {
    double iconX = 0;
    double textX = 0;
};

Columns columnsFor(TextLayerAlignmentMode alignment, double width, double usedWidth,
                   const Style::Edge& padding, double textWidth, double iconWidth, double gap) {
    Columns c;
    switch (alignment) {
        case TextLayerAlignmentMode::right:
            c.textX = width - padding.right - textWidth;
            c.iconX = c.textX - gap - iconWidth;
            return c;
        case TextLayerAlignmentMode::center:
            c.iconX = padding.left + (width - usedWidth) / 2;
            c.textX = c.iconX + iconWidth + gap;
            return c;
        default:
            c.iconX = padding.left;
            c.textX = c.iconX + iconWidth + gap;
            return c;
    }
}

}  // namespace

Size LabelLayer::sizeToFit() {
    return layout(true, false);
}

Size LabelLayer::refresh() {
    return _autoSizeToFit ? sizeToFit() : layout(false, false);
}

void LabelLayer::setNeedsRefresh() {
    if (!putoffRefresh) refresh();
}

Size LabelLayer::fitSize() {
    return layout(true, true);
}

void LabelLayer::layoutSublayers() {
    if (bounds().size != _fitSize) layout(false, false);
}

void LabelLayer::updateTextSize() {
    const auto current = text();
    if (!_textLayer || !current || current->empty()) {
        _textSize = {};
        return;
    }
    // Measured unwrapped; only explicit line breaks make it taller. The blanks that end a line
    // are not drawn and add no width.
    const Size measured = _textLayer->unwrappedSize();
    _textSize = {std::ceil(measured.width), std::ceil(measured.height)};
}

FitSize LabelLayer::iconFitSize(double textHeight, Size natural) const {
    if (_explicitIconSize) return FitSize::of(*_explicitIconSize);
    if (!_iconScaling) return FitSize::of(natural);
    const double ratio = natural.height > 0 ? natural.width / natural.height : 1;
    const Size b = bounds().size;
    if (textHeight > 0) {
        const double h = 0.9 * textHeight;
        return FitSize::of({h * ratio, h});
    }
    if (ratio >= 1) {
        const double w = std::max(fontSize(), b.width - _padding.left - _padding.right);
        return FitSize::of({w, w / ratio});
    }
    const double h = std::max(fontSize(), b.height - _padding.top - _padding.bottom);
    return FitSize::of({h * ratio, h});
}

Size LabelLayer::layoutIcon(bool resize, bool measureOnly, double textHeight) {
    if (!_iconLayer || !_iconSize) return {};
    const FitSize fit = iconFitSize(textHeight, *_iconSize);
    Size size = fit.size;
    if (!resize && textHeight == 0) {
        // An icon alone in given bounds fills the inner height at its aspect ratio; bounds
        // smaller than the padding leave it no room rather than a negative size.
        const double inner = bounds().height() - _padding.top - _padding.bottom;
        size = fit.sizeForHeight(std::max(0.0, inner));
    }
    if (measureOnly) return size;
    if (size.height > _iconSize->height && _icon.vector()) {
        double scale = 1;
        auto image = renderVector(size, scale);
        if (!image) {
            removeIconLayer();
            return {};
        }
        _iconLayer->setContents(*image);
        _iconLayer->setContentsScale(scale);
        _iconSize = size;
    }
    const Rect frame = _iconLayer->frame();
    if (frame.size != size) _iconLayer->setFrame({frame.origin, size});
    return _iconLayer->frame().size;
}

Size LabelLayer::layout(bool resize, bool measureOnly) {
    const Size text = _textSize;
    const Size icon = layoutIcon(resize, measureOnly, text.height);
    const double gap = text.width > 0 && icon.width > 0 ? fontSize() / 2 : 0;
    const double contentWidth = _padding.left + icon.width + gap + text.width + _padding.right;
    const double contentHeight =
        _padding.top + std::max(icon.height, text.height) + _padding.bottom;
    Size size = bounds().size;
    if (resize || measureOnly) {
        size = {std::max(contentWidth, minSize.width), std::max(contentHeight, minSize.height)};
    }
    if (measureOnly) return size;
    double textWidth = text.width;
    double usedWidth = contentWidth;
    if (size.width < contentWidth) {
        const double room = size.width - _padding.left - icon.width - gap - _padding.right;
        textWidth = std::max(0.0, std::min(text.width, room));
        usedWidth = size.width;
    }
    placeSublayers(size, textWidth, usedWidth, text, icon, gap);
    if (resize) {
        const Rect frame = this->frame();
        setFrame({frame.origin, size});
        _fitSize = size;
    } else {
        _fitSize = {};
    }
    putoffRefresh = false;
    return size;
}

void LabelLayer::placeSublayers(Size size, double textWidth, double usedWidth, Size text, Size icon,
                                double gap) {
    // Each item is centred vertically unless that brings it nearer than padding.top to the top.
    const double iconY =
        std::min(size.height - _padding.top - icon.height, (size.height - icon.height) / 2);
    const double textY =
        std::min(size.height - _padding.top - text.height, (size.height - text.height) / 2);
    const Columns c =
        columnsFor(_alignment, size.width, usedWidth, _padding, textWidth, icon.width, gap);
    // Positions are measured from the bottom edge; a flipped tree measures from the top.
    const bool flipped = isGeometryFlipped();
    auto place = [&](double y, double h) { return flipped ? size.height - y - h : y; };
    platform::TransactionScope transaction;
    platform::Transaction::setDisableActions(true);
    if (_textLayer)
        _textLayer->setFrame({c.textX, place(textY, text.height), textWidth, text.height});
    if (_iconLayer)
        _iconLayer->setFrame({c.iconX, place(iconY, icon.height), icon.width, icon.height});
}

}  // namespace gm::widgets
