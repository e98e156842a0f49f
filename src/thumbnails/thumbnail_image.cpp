// SPDX-License-Identifier: MIT
#include "thumbnails/thumbnail_image.h"

#include "foundation/utilities.h"

#include <algorithm>

#include "foundation/colors.h"
#include "foundation/config.h"
#include "foundation/delayer.h"
#include "imaging/image_zip_source.h"
#include "imaging/promise_work.h"
#include "imaging/work_queue.h"
#include "solo/image_layer.h"

namespace gm::thumbnails {

namespace {

std::string lastComponent(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The aspect of a card whose picture gives no size, or one with a side that is not positive
// (a drawing may claim one): a square, which the card scales to its own room so that the broken
// face has room in it (a one-pixel size is not scaled up).
const imaging::PixelSize kBrokenAspect{1, 1};

// A card whose picture gives no image keeps the shape the picture claims up to this many times
// longer than wide (or wide than long). A thinner one, a strip of a few points, would leave the
// broken face no room: it takes that longest shape instead, wide or tall as its picture.
constexpr double kBrokenShapeLimit = 4;

}  // namespace

// Listens to the picture for the card; the picture holds it weakly, the card strongly.
class ThumbnailImage::Listener : public imaging::ImageRefListener {
  public:
    explicit Listener(std::weak_ptr<ThumbnailImage> card) : _card(std::move(card)) {}
    void imageRefChanged(const imaging::ImageRefPtr&, imaging::ImageRefChangeType type,
                         const std::any&) override {
        if (auto card = _card.lock()) card->imageRefChanged(type);
    }

  private:
    std::weak_ptr<ThumbnailImage> _card;
};

std::shared_ptr<ThumbnailImage> ThumbnailImage::make(const imaging::ImageRefPtr& imageRef) {
    auto card = std::make_shared<ThumbnailImage>();
    card->bind(imageRef);
    return card;
}

ThumbnailImage::ThumbnailImage() = default;

ThumbnailImage::~ThumbnailImage() {
    if (auto ref = _imageRef.lock(); ref && _listener) ref->removeListener(_listener.get());
}

void ThumbnailImage::bind(const imaging::ImageRefPtr& imageRef) {
    // The base styled the card before this type's colours were in force.
    updateStyle();
    _imageRef = imageRef;
    if (!imageRef) return;
    setThumbResize(imageRef->ext() == imaging::ImageRefType::svg);
    titleLayer()->setString(foundation::oneLineText(lastComponent(imageRef->path())));
    if (imageRef->isLoaded() && imageRef->pixelSize().hasArea())
        setThumbAspect(imageRef->pixelSize());
    _listener = std::make_shared<Listener>(weakSelf());
    imageRef->addListener(_listener);
}

std::weak_ptr<ThumbnailImage> ThumbnailImage::weakSelf() {
    return std::static_pointer_cast<ThumbnailImage>(shared_from_this());
}

std::shared_ptr<solo::ImageLayer> ThumbnailImage::imageLayer() const {
    return std::dynamic_pointer_cast<solo::ImageLayer>(thumbLayer());
}

void ThumbnailImage::setImageLayer(const std::shared_ptr<solo::ImageLayer>& layer) {
    setThumbLayer(layer);
}

bool ThumbnailImage::isThumbLoaded() const {
    const auto layer = imageLayer();
    return layer && (!layer->cgImage().isNull() || !layer->isBad());
}

bool ThumbnailImage::isInvalid() const {
    return _imageRef.expired() && !thumbLayer();
}

bool ThumbnailImage::transparencyGrid() const {
    return ThumbnailCard::transparencyGrid();
}

void ThumbnailImage::setTransparencyGrid(bool on) {
    ThumbnailCard::setTransparencyGrid(on);
    if (auto layer = imageLayer()) layer->setTransparencyGrid(on);
}

std::optional<std::string> ThumbnailImage::url() const {
    if (auto ref = _imageRef.lock()) return ref->path();
    return std::nullopt;
}

platform::Image ThumbnailImage::thumbImage() const {
    const auto layer = imageLayer();
    return layer ? layer->cgImage() : platform::Image();
}

std::optional<platform::Color> ThumbnailImage::normalBackgroundColor() const {
    return foundation::lightGrayColor();
}

platform::Color ThumbnailImage::titleColor() const {
    return platform::Color{0, 0, 0, 1};
}

// The shown image's bytes, or before there is one the bytes of a decode for a box twice the
// card's size, so the budget counts a card before its image exists.
std::uint64_t ThumbnailImage::memoryCost() const {
    const auto layer = imageLayer();
    if (layer && !layer->cgImage().isNull()) {
        const platform::Image& image = layer->cgImage();
        return static_cast<std::uint64_t>(image.width()) *
               static_cast<std::uint64_t>(image.height()) * 8;
    }
    const auto ref = _imageRef.lock();
    if (!ref) return 0;
    const platform::Size size = frame().size;
    return ref->decodeMemorySize(true, 0, {size.width * 2, size.height * 2});
}

void ThumbnailImage::prepare(Prepared then) {
    if (thumbAspect()) return then(true);
    const auto ref = _imageRef.lock();
    if (!ref) return then(false);
    // Prepared again while its read waits or runs (the reveal of a card not measured yet), the
    // card answers with that read: another one would queue behind the reads of every card.
    if (_sizeReadAnswers) {
        _sizeReadAnswers->push_back(std::move(then));
        return;
    }
    const std::weak_ptr<ThumbnailImage> weak = weakSelf();
    auto answers = std::make_shared<std::vector<Prepared>>();
    answers->push_back(std::move(then));
    auto answer = [weak, answers](bool ok) {
        if (const auto card = weak.lock(); card && card->_sizeReadAnswers == answers)
            card->_sizeReadAnswers.reset();
        const std::vector<Prepared> waiting = std::move(*answers);
        answers->clear();
        for (const Prepared& one : waiting) one(ok);
    };
    auto measured = [weak, answer](const imaging::WorkResult&) {
        const auto card = weak.lock();
        const auto picture = card ? card->imageRef() : nullptr;
        if (!picture) return answer(false);
        // A picture that gives no size but is still there (an encrypted archive entry, a type
        // no decoder reads, a link to nothing) keeps its card, so that the grid shows every
        // picture it counts; one whose name went from its folder is dropped.
        if (!picture->pixelSize().hasArea()) {
            if (!imaging::isStillListed(*picture)) return answer(false);
            card->setThumbResize(true);
            card->setThumbAspect(kBrokenAspect);
            card->_shapeStandsIn = true;
            return answer(true);
        }
        card->setThumbAspect(picture->pixelSize());
        answer(true);
    };
    if (ref->isLoaded()) return measured(ref);
    // Only the size is wanted here: an archive picture reads it from its entry's head instead of
    // opening its decoder, which would extract and hold the whole entry for every card.
    auto read = imaging::PromiseWork::make(
        ref, holder(), 0, sizeReadPriority,
        [ref](const imaging::WorkResolve& resolve, const imaging::WorkReject&) {
            ref->pixelSize();
            resolve(ref);
        },
        measured, [answer] { answer(false); });
    read->setHold(_sizeReadHold);
    _sizeReadAnswers = answers;
    imaging::WorkQueue::shared().add(read);
}

void ThumbnailImage::display(int priority) {
    const auto ref = _imageRef.lock();
    if (thumbLayer() || !ref) return;
    auto layer = solo::ImageLayer::make();
    setImageLayer(layer);
    layer->setTransparencyGrid(transparencyGrid());
    layer->setAutoPixelToFit(true);
    layer->setAutoFitLevel(foundation::Config::thumbnailScaleLevel());
    layer->setContentsFillMode(platform::ContentsGravity::resizeAspectFill);
    layer->setContentsScale(contentsScale());
    showLoading(loadingDelay);
    const std::weak_ptr<ThumbnailImage> weak = weakSelf();
    layer->setImage(ref, std::nullopt, false, static_cast<std::uint64_t>(priority),
                    [weak](bool ok) {
                        const auto card = weak.lock();
                        if (!card) return;
                        if (ok) {
                            const auto shown = card->imageLayer();
                            const std::int64_t px = shown ? shown->loadedPixelSize() : 0;
                            card->_preloadFlag = std::max(card->_preloadFlag, px);
                        }
                        card->hideLoading();
                        card->takeShapeOnceKnown();
                        card->makeRoomForBrokenFace();
                    });
}

void ThumbnailImage::takeShapeOnceKnown() {
    const auto ref = _imageRef.lock();
    // A closed picture would be opened here, on the main thread, to be measured: its next
    // showing opens it on a worker.
    if (!_shapeStandsIn || !ref || !ref->isLoaded()) return;
    const imaging::PixelSize pixels = ref->pixelSize();
    if (!pixels.hasArea()) return;
    _shapeStandsIn = false;
    setThumbResize(ref->ext() == imaging::ImageRefType::svg);
    setThumbAspect(pixels);
    if (_shapeChanged) _shapeChanged();
}

void ThumbnailImage::makeRoomForBrokenFace() {
    const auto layer = imageLayer();
    const auto& aspect = thumbAspect();
    if (!layer || !layer->isBad() || !aspect) return;
    const double ratio = aspect->ratio();
    if (ratio <= kBrokenShapeLimit && ratio >= 1 / kBrokenShapeLimit) return;
    setThumbResize(true);
    setThumbAspect(ratio > 1 ? imaging::PixelSize{kBrokenShapeLimit, 1}
                             : imaging::PixelSize{1, kBrokenShapeLimit});
    if (_shapeChanged) _shapeChanged();
}

void ThumbnailImage::preload(std::uint64_t priority) {
    const auto ref = _imageRef.lock();
    if (!ref) return;
    const double scale = contentsScale();
    const platform::Size s{bounds().width() * scale, bounds().height() * scale};
    const auto px = static_cast<std::int64_t>(std::max(s.width, s.height));
    if (px <= _preloadFlag) return;
    cancelWorks();
    _preloadFlag = px;
    ref->loadCGImageForSize(holder(), priority, preloadFlag, false,
                            foundation::Config::thumbnailScaleLevel(), s, nullptr);
}

// The layer goes first: the works it asked for are its own, and once it is gone the walk that
// cancels the card's works drops them as orphans too, instead of leaving them to wait.
void ThumbnailImage::unload() {
    setThumbLayer(nullptr);
    cancelWorks();
    _preloadFlag = 0;
}

// A layer without an image that is not marked bad has its picture still to come: its open or
// decode waits in the work queue or runs.
bool ThumbnailImage::isAwaitingThumbnail() const {
    const auto layer = imageLayer();
    return layer && layer->cgImage().isNull() && !layer->isBad();
}

void ThumbnailImage::raise(int priority) {
    if (const auto layer = imageLayer(); layer && isAwaitingThumbnail())
        layer->raisePriority(static_cast<std::uint64_t>(priority));
}

// A file rewritten in another shape gives the card that shape: the document is told, and lays
// the cards out again.
void ThumbnailImage::reload() {
    const auto ref = _imageRef.lock();
    if (!ref) return;
    const auto before = thumbAspect();
    const imaging::PixelSize pixels = ref->pixelSize();
    // A card that was square for want of a size takes the picture's own size again; one whose
    // picture still gives none stays square.
    _shapeStandsIn = !pixels.hasArea() && before.has_value();
    if (pixels.hasArea()) {
        setThumbResize(ref->ext() == imaging::ImageRefType::svg);
        setThumbAspect(pixels);
    } else if (before) {
        setThumbResize(true);
        setThumbAspect(kBrokenAspect);
    }
    const auto& after = thumbAspect();
    if (before && after && before->ratio() != after->ratio() && _shapeChanged) _shapeChanged();
    const std::weak_ptr<ThumbnailImage> weak = weakSelf();
    if (auto layer = imageLayer()) {
        layer->setImage(ref, std::nullopt, true, 4, [weak](bool) {
            if (const auto card = weak.lock()) {
                card->takeShapeOnceKnown();
                card->makeRoomForBrokenFace();
            }
        });
    }
}

// Every card of the picture hears the change, not only one whose thumbnail showed: a thumbnail
// whose load failed on a file still being written loads again, and a card off screen takes the
// new shape before it is shown.
void ThumbnailImage::imageRefChanged(imaging::ImageRefChangeType type) {
    if (type != imaging::ImageRefChangeType::reloaded) return;
    const std::weak_ptr<ThumbnailImage> weak = weakSelf();
    foundation::Delayer::timeout(
        shared_from_this(), reloadTag,
        [weak] {
            if (auto card = weak.lock()) card->reload();
        },
        reloadDelay, false);
}

}  // namespace gm::thumbnails
