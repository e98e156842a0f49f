// SPDX-License-Identifier: MIT
// The folder card: its title, icon, geometry and the card operations.

#include "thumbnails/thumbnail_folder.h"

#include <cmath>

#include "foundation/cg_context_maker.h"
#include "foundation/colors.h"
#include "foundation/utilities.h"
#include "imaging/work_queue.h"
#include "platform/files/file_path.h"
#include "platform/layers/layer_renderer.h"
#include "platform/layers/transaction.h"
#include "solo/image_layer.h"
#include "sources/scanner_zip.h"
#include "thumbnails/thumbnail_document.h"

namespace gm::thumbnails {

using platform::Rect;

// Folder cards are made here for the document.
std::shared_ptr<ThumbnailCard> makeFolderCard(const sources::ScannerPtr& scanner) {
    // A card without its scanner would answer prepare with false at once: it is never made.
    if (!scanner) return nullptr;
    return ThumbnailFolder::make(scanner);
}

// The flags and the title are set on a card already owned by a shared_ptr, which weakSelf relies
// on later. No layer is made here: the icon waits for display.
std::shared_ptr<ThumbnailFolder> ThumbnailFolder::make(const sources::ScannerPtr& scanner) {
    auto card = std::make_shared<ThumbnailFolder>();
    card->setMasksToBounds(true);
    card->_scanner = scanner;
    card->setThumbResize(true);
    card->titleLayer()->setString(titleFor(scanner));
    return card;
}

ThumbnailFolder::ThumbnailFolder() = default;
ThumbnailFolder::~ThumbnailFolder() = default;

// The name is the last component of the scanner's url, and stays empty when the scanner has none.
// An archive is recognised by its dynamic type, and its file size follows the name in brackets. A
// null scanner gives an empty title.
std::string ThumbnailFolder::titleFor(const sources::ScannerPtr& scanner) {
    if (!scanner) return {};
    const auto url = scanner->url();
    const std::string name =
        url ? foundation::oneLineText(platform::lastPathComponent(*url)) : std::string();
    if (const auto zip = std::dynamic_pointer_cast<sources::ScannerZip>(scanner)) {
        return name + " (" + foundation::formatByteSize(zip->fileSize()) + ")";
    }
    return name;
}

// shared_from_this throws unless a shared_ptr already owns the card, so this can't be called from
// the constructor.
std::weak_ptr<ThumbnailFolder> ThumbnailFolder::weakSelf() {
    return std::static_pointer_cast<ThumbnailFolder>(shared_from_this());
}

// Once the scanner has gone the cast yields null and this answers false, so iconKind falls back to
// the plain folder.
bool ThumbnailFolder::isZip() const {
    return static_cast<bool>(std::dynamic_pointer_cast<sources::ScannerZip>(scanner()));
}

std::shared_ptr<platform::ShapeLayer> ThumbnailFolder::shapeLayer() const {
    return std::dynamic_pointer_cast<platform::ShapeLayer>(thumbLayer());
}

// The parts are told apart by their place among the icon's sublayers: the stack in front position
// 0, the picture last. With two sublayers the first is the stack. With one it may be either, so
// its type decides: an ImageLayer is the front picture, and there is no stack yet.
std::shared_ptr<platform::Layer> ThumbnailFolder::previewLayer() const {
    const auto& thumb = thumbLayer();
    if (!thumb || thumb->sublayers().empty()) return nullptr;
    const auto& first = thumb->sublayers().front();
    if (thumb->sublayers().size() == 2) return first;
    return std::dynamic_pointer_cast<solo::ImageLayer>(first) ? nullptr : first;
}

// Looks at the last sublayer; when the stack is alone there, the cast fails and the answer is
// null.
std::shared_ptr<solo::ImageLayer> ThumbnailFolder::imageLayer() const {
    const auto& thumb = thumbLayer();
    if (!thumb || thumb->sublayers().empty()) return nullptr;
    return std::dynamic_pointer_cast<solo::ImageLayer>(thumb->sublayers().back());
}

// The base is told as well, because styleFrontPicture reads the setting from it when the picture's
// layer is made later.
void ThumbnailFolder::setTransparencyGrid(bool on) {
    ThumbnailCard::setTransparencyGrid(on);
    if (const auto front = imageLayer()) front->setTransparencyGrid(on);
}

std::optional<std::string> ThumbnailFolder::url() const {
    const auto s = scanner();
    return s ? s->url() : std::nullopt;
}

platform::Image ThumbnailFolder::thumbImage() const {
    const auto& thumb = thumbLayer();
    if (!thumb) return {};
    const Rect frame = thumb->frame();
    auto context = foundation::CGContextMaker::make(platform::Opacity::withAlpha,
                                                    platform::Orientation::flipped, frame.size, 1);
    if (!context) return {};
    // The tree is drawn as the card's corner of the grid shows it, then cut to the icon.
    const platform::Size reach{frame.maxX(), frame.maxY()};
    // For an icon at (10, 5) sized 100 by 80, the tree is rendered at 110 by 85 and drawn at (-10,
    // -5), so the icon's corner lands on the context's origin.
    const platform::Image whole =
        platform::renderLayerTree(*thumb, reach, 1, platform::Orientation::flipped);
    context->drawImage(whole, {-frame.x(), -frame.y(), reach.width, reach.height},
                       platform::ImageOrientation::upright);
    return context->makeImage();
}

void ThumbnailFolder::setSmaller(bool value) {
    // Compared before the base takes the new value, while loadPreview has to run after it, since
    // it reads smaller() to choose between removing and building the preview.
    const bool changed = value != smaller();
    ThumbnailCard::setSmaller(value);
    if (changed) loadPreview();
}

// The base lays out first, because the icon is fitted into the bounds that the thumb layer has by
// then. Safe to repeat: the path and frames are computed afresh from those bounds on each call.
void ThumbnailFolder::layoutParts() {
    ThumbnailCard::layoutParts();
    const auto shape = shapeLayer();
    if (!shape) return;
    platform::TransactionScope scope;
    platform::Transaction::setDisableActions(true);
    const Rect icon = FolderIcon::iconRect(shape->bounds().size);
    shape->setPath(FolderIcon::path(iconKind(), icon));
    if (const auto stack = previewLayer()) stack->setFrame(icon);
    const auto front = imageLayer();
    // The aspect is 0 until a picture has been opened, and without it no frame can be worked out
    // for the front layer.
    if (_imageLayerAspect > 0 && front) {
        front->setFrame(FolderIcon::frontPictureFrame(icon, _imageLayerAspect));
    }
}

// Counts the front picture's image alone; a card without that layer costs 0.
std::uint64_t ThumbnailFolder::memoryCost() const {
    const auto front = imageLayer();
    return front ? front->cgImage().estimatedMemorySize() : 0;
}

// Adds up the origins of the nested frames: a card at (100, 200), an icon at (10, 5) in it and a
// picture at (20, 15) in the icon give (130, 220). Without a picture the result is an empty
// rectangle at the card's corner.
Rect ThumbnailFolder::imageFrameInDocument() const {
    const Rect card = frame();
    const auto& thumb = thumbLayer();
    const auto front = imageLayer();
    if (!thumb || !front) return {card.x(), card.y(), 0, 0};
    const Rect t = thumb->frame(), f = front->frame();
    return {card.x() + t.x() + f.x(), card.y() + t.y() + f.y(), f.width(), f.height()};
}

// Answers before returning, as the aspect is a constant and nothing has to be read. An aspect set
// earlier is kept.
void ThumbnailFolder::prepare(Prepared then) {
    if (!scanner()) return then(false);
    if (!thumbAspect()) setThumbAspect(imaging::PixelSize(kAspectWidth, kAspectHeight));
    then(true);
}

void ThumbnailFolder::display(int /*priority*/) {
    // A card shown before kept its layers through unload, so revealing the icon is enough and the
    // preview isn't requested again here.
    if (const auto& thumb = thumbLayer()) {
        thumb->setHidden(false);
        return;
    }
    auto shape = std::make_shared<platform::ShapeLayer>();
    shape->setFillColor(isZip() ? foundation::sandColor() : foundation::lightBlueColor());
    // The layer has to be in place before loadPreview, which returns at once when there is no
    // shape layer.
    setThumbLayer(shape);
    loadPreview();
}

// The icon is hidden rather than dropped, so its stack and front picture survive for the next
// display.
void ThumbnailFolder::unload() {
    cancelWorks();
    if (const auto& thumb = thumbLayer()) thumb->setHidden(true);
}

}  // namespace gm::thumbnails
