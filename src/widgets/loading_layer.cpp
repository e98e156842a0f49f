// SPDX-License-Identifier: MIT
#include "widgets/loading_layer.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "foundation/colors.h"
#include "foundation/utilities.h"
#include "icons/icons.h"
#include "platform/layers/transaction.h"

namespace gm::widgets {
namespace {

using platform::Color;
using platform::Size;
using platform::TimerService;

struct Instantly {
    platform::TransactionScope scope;
    Instantly() { platform::Transaction::setDisableActions(true); }
};

// The spokes' colours: four fading from opaque, then the other four opaque. They take the
// contrary of the disc's appearance (white on the dark disc, black on the light one), so that
// every spoke shows; the label colour would follow the desktop's palette, not the disc.
std::vector<Color> spokeColors(bool dark) {
    const double grey = dark ? 1 : 0;
    std::vector<Color> colors;
    for (const double alpha : {1.0, 0.7, 0.5, 0.3, 1.0, 1.0}) {
        colors.push_back(Color::gray(grey, alpha));
    }
    return colors;
}

// The spinner picture of an appearance with its scale (pixels per point), made once.
const icons::IconImage& spinnerPicture(bool dark) {
    auto make = [](bool forDark) {
        auto made = icons::Icons::loading()->image(Size{60, 60}, 0, spokeColors(forDark));
        if (!made) throw std::logic_error("the spinner picture could not be made");
        return *made;
    };
    if (dark) {
        static const icons::IconImage picture = make(true);
        return picture;
    }
    static const icons::IconImage picture = make(false);
    return picture;
}

}  // namespace

LoadingPlayer::LoadingPlayer(const std::shared_ptr<Layer>& layer, double angle)
    : _layer(layer), _rotateAngle(angle * foundation::radiansPerDegree) {
    // Turn about the centre, keeping the frame.
    const platform::Rect frame = layer->frame();
    layer->setAnchorPoint({0.5, 0.5});
    layer->setFrame(frame);
}

LoadingPlayer::~LoadingPlayer() {
    stop();
}

void LoadingPlayer::play() {
    stop();
    std::weak_ptr<LoadingPlayer> weak = weak_from_this();
    _timer = TimerService::current().schedule(kTickInterval, true, [weak] {
        if (auto player = weak.lock()) player->playNext();
    });
}

void LoadingPlayer::stop() {
    TimerService::current().cancel(_timer);
    _timer = 0;
}

void LoadingPlayer::playNext() {
    auto layer = _layer.lock();
    if (!layer) return stop();
    _currentDegrees += _rotateAngle;
    // Strict tests: a whole turn stays a whole turn until the next step.
    if (_currentDegrees > foundation::twoPi) {
        _currentDegrees -= foundation::twoPi;
    } else if (_currentDegrees < -foundation::twoPi) {
        _currentDegrees += foundation::twoPi;
    }
    Instantly instantly;
    layer->setTransform(platform::AffineTransform::rotation(_currentDegrees));
}

std::shared_ptr<LoadingLayer> LoadingLayer::make(Size size) {
    return make(size, foundation::isDarkMode());
}

std::shared_ptr<LoadingLayer> LoadingLayer::make(Size size, bool dark) {
    auto layer = std::make_shared<LoadingLayer>();
    layer->setFrame({layer->frame().origin, size});
    layer->setCornerRadius(std::min(size.width, size.height) / 2);
    layer->setBackgroundColor(foundation::themedColors(dark).overlay);
    const double k = std::floor(std::min(size.width, size.height) * 0.3);
    const auto& icon = layer->_iconLayer;
    icon->setFrame({k / 2, k / 2, size.width - k, size.height - k});
    icon->setContents(loadingImage(dark));
    icon->setContentsScale(spinnerPicture(dark).scale);
    layer->addSublayer(icon);
    layer->_player = std::make_shared<LoadingPlayer>(icon, -45);
    layer->_player->play();
    return layer;
}

LoadingLayer::~LoadingLayer() {
    if (_player) _player->stop();
}

const platform::Image& LoadingLayer::loadingImage() {
    return loadingImage(foundation::isDarkMode());
}

const platform::Image& LoadingLayer::loadingImage(bool dark) {
    return spinnerPicture(dark).image;
}

void LoadingLayer::centerInSuperlayer() {
    auto parent = superlayer();
    if (!parent) return;
    const Size s = parent->bounds().size;
    const Size own = bounds().size;
    Instantly instantly;
    setFrame({{(s.width - own.width) / 2, (s.height - own.height) / 2}, own});
}

void LoadingLayer::resizeWithOldSuperlayerSize(Size oldSize) {
    Layer::resizeWithOldSuperlayerSize(oldSize);
    centerInSuperlayer();
}

}  // namespace gm::widgets
