// SPDX-License-Identifier: MIT
// The window body as a file drag source (the shown picture or the pressed cards) and as a drop
// target that loads dropped files into its window.

#include "app/picture_body.h"
#include "app/picture_window.h"
#include "commands/workspace.h"
#include "foundation/cg_context_maker.h"
#include "imaging/pixel_size.h"
#include "platform/text/localized.h"
#include "solo/image_layer.h"

namespace gm::app {

namespace {

constexpr double kDragHandle = 100;  // the square of a card's thumbnail that starts a drag
constexpr platform::Size kDragImageBox{100, 100};

// The picture shrunk into the drag image's box; unchanged when it fits.
platform::Image dragImage(const platform::Image& image) {
    if (image.isNull()) return image;
    const imaging::PixelSize pixels(platform::Size{double(image.width()), double(image.height())});
    const auto size = pixels.sizeForMode(imaging::PixelSize::FillMode::containIn, kDragImageBox);
    if (size.width == image.width() && size.height == image.height()) return image;
    auto context = foundation::CGContextMaker::make(platform::Opacity::withAlpha,
                                                    platform::Orientation::yUp, size, 1);
    if (!context) return image;
    context->drawImage(image, {0, 0, size.width, size.height});
    return context->makeImage();
}

}  // namespace

std::vector<std::pair<std::string, platform::Image>> PictureBody::dragItems(const Event& event,
                                                                            bool dragged) {
    std::vector<std::pair<std::string, platform::Image>> items;
    if (_soloView) {
        const auto point = _soloView->convertPointFromView(event.locationInWindow, nullptr);
        const Rect area = dragged ? _soloView->dragHandleRect() : _soloView->bounds();
        if (!area.contains(point) || !_soloView->imageRef()) return items;
        items.emplace_back(_soloView->imageRef()->path(), _soloView->imageLayer()->cgImage());
        return items;
    }
    if (!_thumbView) return items;
    const auto card = _thumbView->cardAt(event.locationInWindow, true, false);
    if (!card) return items;
    const auto selected = _thumbView->selecteds();
    if (!selected.empty()) {
        // A selection drags whole, from one of its cards only.
        if (!card->selected) return items;
        for (const auto& one : selected) {
            if (one.url) items.emplace_back(*one.url, one.thumbImage);
        }
        return items;
    }
    if (!card->thumbRect || !card->url) return items;
    const auto point = convertPointFromView(event.locationInWindow, nullptr);
    const Rect thumb = *card->thumbRect;
    const Rect handle{thumb.midX() - kDragHandle / 2, thumb.midY() - kDragHandle / 2, kDragHandle,
                      kDragHandle};
    if ((dragged ? handle : thumb).contains(point))
        items.emplace_back(*card->url, card->thumbImage);
    return items;
}

bool PictureBody::onDragStart(const Event&) {
    if (_draggingSession) return false;
    // What the press went down on leaves, however far the pointer has gone by this first drag
    // event. Not claimed: the drag goes on to the window, which moves by it unless files left.
    return beginDragging(pressEvent(), true);
}

bool PictureBody::beginDragging(const Event& event, bool dragged) {
    auto items = dragItems(event, dragged);
    if (items.empty()) return false;
    // A picture inside an archive is no file another program could take.
    std::vector<std::string> paths;
    platform::Image image;
    for (const auto& [path, picture] : items) {
        if (commands::isArchiveMember(path)) continue;
        if (paths.empty()) image = picture;
        paths.push_back(path);
    }
    if (paths.empty()) {
        promptNoPicture("Pictures inside archives cannot be dragged out");
        return false;
    }
    _draggingSession = true;
    // The files leave by this drag: the press no longer moves the window, neither now that the
    // drag is handed on nor after the drop.
    if (const auto window = picWindow()) window->cancelBodyMove();
    // The body is no target of its own drag.
    setAcceptsFileDrops(false);
    auto keep = self();
    beginDraggingFiles(paths, dragImage(image));
    _draggingSession = false;
    setAcceptsFileDrops(true);
    return false;
}

platform::DragOperation PictureBody::draggingEntered(const platform::DragInfo& info) {
    if (_draggingSession) return platform::DragOperation::none;
    if (_emptyBg) _emptyBg->expand();
    return info.paths.empty() ? platform::DragOperation::none : platform::DragOperation::copy;
}

void PictureBody::draggingExited() {
    if (!_draggingSession && _emptyBg) _emptyBg->collapse();
}

bool PictureBody::performDragOperation(const platform::DragInfo& info) {
    if (_draggingSession) return false;
    auto* controller = picController();
    if (info.paths.empty() || !controller) {
        if (_emptyBg) _emptyBg->collapse();
        return false;
    }
    if (auto window = picWindow()) window->makeKeyAndOrderFront();
    std::weak_ptr<PictureBody> weak = self();
    controller->load(info.paths, [weak](bool ok) {
        auto body = weak.lock();
        if (!ok && body && body->_emptyBg) body->_emptyBg->collapse();
    });
    return true;
}

}  // namespace gm::app
