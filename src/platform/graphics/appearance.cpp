// SPDX-License-Identifier: MIT
#include "platform/graphics/appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <atomic>
#include <optional>

namespace gm::platform {
namespace {

// Decides whether the application looks dark or light and brings the palette into line with that.
// The desktop's settings portal is asked first over the session bus, and the lightness of the
// palette's window colour answers when the portal gives no preference. The first call of
// applicationIsDark fixes the flag for the life of the process and then swaps the palette if it is
// of the other kind. Text colour is read only after that step, so it belongs to the palette
// finally in use.
constexpr int kPortalTimeoutMs = 250;

// The portal's "color-scheme": 1 prefers dark, 2 prefers light, 0 has no preference.
std::optional<bool> portalPrefersDark() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.portal.Desktop",
                                                       "/org/freedesktop/portal/desktop",
                                                       "org.freedesktop.portal.Settings", "Read");
    call << QString("org.freedesktop.appearance") << QString("color-scheme");
    // Blocks the calling thread until the answer or the timeout. An error or a timeout comes back
    // as a message of another type than ReplyMessage, which the next check turns into no answer.
    const QDBusMessage reply = bus.call(call, QDBus::Block, kPortalTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    // The answer is a variant that may hold another variant around the number.
    QVariant value = reply.arguments().first();
    while (value.canConvert<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    // No preference must not read as light: the empty result lets desktopPrefersDark fall back to
    // the palette.
    if (!ok || (scheme != 1 && scheme != 2)) return std::nullopt;
    return scheme == 1;
}

// The two palettes built below must stay on their own side of this threshold, or adoptAppearance
// would replace them again on every call. The dark window (40, 40, 46) has a lightness of 43 /
// 255, about 0.17; the light one (239, 239, 239) has about 0.94.
bool paletteIsDark() {
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightnessF() < 0.5;
}

// The colours of one appearance; the accent (Highlight) is kept from the palette in use.
struct Scheme {
    QColor text, button, light, dark, mid, base, window, alternateBase, placeholder, toolTipBase,
        disabledText;
    std::optional<QColor> link;  // the palette's own where none is given
};

QPalette paletteOf(const Scheme& s, const QPalette& from) {
    // The arguments are positional: window text, button, light, dark, mid, text, bright text,
    // base, window. The text colour therefore appears twice, and white is the bright text.
    QPalette p(s.text, s.button, s.light, s.dark, s.mid, s.text, Qt::white, s.base, s.window);
    p.setColor(QPalette::AlternateBase, s.alternateBase);
    p.setColor(QPalette::PlaceholderText, s.placeholder);
    p.setColor(QPalette::ToolTipBase, s.toolTipBase);
    p.setColor(QPalette::ToolTipText, s.text);
    p.setColor(QPalette::Highlight, from.color(QPalette::Highlight));
    p.setColor(QPalette::HighlightedText, Qt::white);
    if (s.link) p.setColor(QPalette::Link, *s.link);
    // The constructor gave the disabled group the same text colours as the others, so the dimmed
    // ones have to be set after it.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, s.disabledText);
    }
    return p;
}

// Light text on dark grays.
QPalette darkPalette(const QPalette& from) {
    return paletteOf({.text = QColor(236, 236, 240),
                      .button = QColor(56, 56, 62),
                      .light = QColor(80, 80, 88),
                      .dark = QColor(20, 20, 24),
                      .mid = QColor(48, 48, 54),
                      .base = QColor(30, 30, 35),
                      .window = QColor(40, 40, 46),
                      .alternateBase = QColor(46, 46, 52),
                      .placeholder = QColor(150, 150, 158),
                      .toolTipBase = QColor(56, 56, 62),
                      .disabledText = QColor(120, 120, 128),
                      .link = QColor(100, 170, 255)},
                     from);
}

// Dark text on light grays.
QPalette lightPalette(const QPalette& from) {
    return paletteOf({.text = QColor(20, 20, 22),
                      .button = QColor(236, 236, 236),
                      .light = Qt::white,
                      .dark = QColor(160, 160, 160),
                      .mid = QColor(200, 200, 200),
                      .base = Qt::white,
                      .window = QColor(239, 239, 239),
                      .alternateBase = QColor(245, 245, 245),
                      .placeholder = QColor(120, 120, 126),
                      .toolTipBase = QColor(255, 255, 220),
                      .disabledText = QColor(150, 150, 150),
                      .link = std::nullopt},
                     from);
}

}  // namespace

bool desktopPrefersDark() {
    if (const auto portal = portalPrefersDark()) return *portal;
    return paletteIsDark();
}

void adoptAppearance(bool dark) {
    // A palette that already has the wanted appearance is kept whole, with whatever colours the
    // desktop theme gave it.
    if (paletteIsDark() == dark) return;
    const QPalette current = QGuiApplication::palette();
    QGuiApplication::setPalette(dark ? darkPalette(current) : lightPalette(current));
}

bool applicationIsDark() {
    // This must be settled before the palette is replaced, since the fallback reads the palette.
    static const bool dark = desktopPrefersDark();
    // Outside the flag's own making: the palette change reaches every widget, whose handlers
    // may read colours again.
    static std::atomic<bool> adopted = false;
    // The exchange marks the palette as adopted before the change starts, so a handler that calls
    // back in during setPalette skips this step and gets the flag instead of recursing.
    if (!adopted.exchange(true)) adoptAppearance(dark);
    return dark;
}

Color labelColor() {
    // Called for its effect on the palette: without it the text colour could be read from the
    // palette that is about to be replaced.
    applicationIsDark();
    const QColor text = QGuiApplication::palette().color(QPalette::WindowText);
    return {text.redF(), text.greenF(), text.blueF(), text.alphaF()};
}

double mainScreenScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

}  // namespace gm::platform
