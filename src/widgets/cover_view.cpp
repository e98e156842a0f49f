// SPDX-License-Identifier: MIT
#include "widgets/cover_view.h"

#include "foundation/colors.h"
#include "foundation/tween.h"
#include "widgets/cover_icon.h"

namespace gm::widgets {

// Lays a coloured view over a host and fades it by tweening its alpha. No record of covers is
// kept: showing, hiding and removing each search the host's direct subviews through coverView(),
// so they agree on the same one. A cover stays in the host until its fade-out completes.
CoverView::CoverView(const platform::Rect& frame) : View(frame) {
    layer()->setBackgroundColor(foundation::overlayColor());
    setAutoresizingMask(platform::AutoresizingMask::minXMargin);
}

void CoverView::fadeTo(double alpha, Completion completion, double duration) {
    std::weak_ptr<View> weak = weak_from_this();
    // Starts from the present alpha, so a fade begun midway does not jump: from 0.4 to 0, a tick
    // of 0.5 gives 0.2. The tick holds the view weakly and does nothing once it is freed.
    const double from = alphaValue();
    auto tween = foundation::Tween::initWithTick([weak, from, alpha](float t) {
        if (auto self = weak.lock()) self->setAlphaValue(from + (alpha - from) * t);
    });
    tween->start(duration, std::move(completion), foundation::AnimationCurve::easeInOut);
}

void CoverView::fadeIn(Completion completion, double duration) {
    fadeTo(1, std::move(completion), duration);
}

void CoverView::fadeOut(Completion completion, double duration) {
    fadeTo(0, std::move(completion), duration);
}

std::shared_ptr<CoverView> CoverView::coverView(const platform::View& host) {
    const auto& subviews = host.subviews();
    for (auto i = subviews.size(); i-- > 0;) {
        if (auto cover = std::dynamic_pointer_cast<CoverView>(subviews[i])) return cover;
    }
    return nullptr;
}

void CoverView::showCover(platform::View& host, const icons::IconRef& icon, Completion completion,
                          double duration) {
    if (coverView(host)) return;
    auto cover = std::make_shared<CoverView>(host.bounds());
    if (icon) addCoverIcon(*cover->layer(), icon);
    // Made transparent before it joins the host, so it cannot show at full strength ahead of the
    // first tick.
    cover->setAlphaValue(0);
    host.addSubview(cover);
    cover->fillSuperview();
    cover->fadeIn(std::move(completion), duration);
}

void CoverView::hideCover(platform::View& host, Completion completion, double duration) {
    auto cover = coverView(host);
    if (!cover) return;
    std::weak_ptr<CoverView> weak = cover;
    cover->fadeOut(
        [weak, completion = std::move(completion)] {
            // The completion runs even if the cover was freed during the fade.
            if (auto self = weak.lock()) self->removeFromSuperview();
            if (completion) completion();
        },
        duration);
}

void CoverView::removeCover(platform::View& host) {
    if (auto cover = coverView(host)) cover->removeFromSuperview();
}

void CoverView::resizeWithOldSuperviewSize(platform::Size) {
    fillSuperview();
}

void CoverView::fillSuperview() {
    auto parent = superview();
    // Without a superview the frame becomes empty.
    setFrame(parent ? parent->bounds() : platform::Rect{});
}

}  // namespace gm::widgets
