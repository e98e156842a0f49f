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

constexpr int kPortalTimeoutMs = 250;

// The portal's "color-scheme": 1 prefers dark, 2 prefers light, 0 has no preference.
std::optional<bool> portalPrefersDark() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.portal.Desktop",
                                                       "/org/freedesktop/portal/desktop",
                                                       "org.freedesktop.portal.Settings", "Read");
    call << QString("org.freedesktop.appearance") << QString("color-scheme");
    const QDBusMessage reply = bus.call(call, QDBus::Block, kPortalTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    // The answer is a variant that may hold another variant around the number.
    QVariant value = reply.arguments().first();
    while (value.canConvert<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok || (scheme != 1 && scheme != 2)) return std::nullopt;
    return scheme == 1;
}

bool paletteIsDark() {
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightnessF() < 0.5;
}

// Light text on dark grays, keeping the palette's accent.
QPalette darkPalette(const QPalette& from) {
    const QColor text(236, 236, 240);
    const QColor window(40, 40, 46);
    QPalette p(text, QColor(56, 56, 62), QColor(80, 80, 88), QColor(20, 20, 24), QColor(48, 48, 54),
               text, Qt::white, QColor(30, 30, 35), window);
    p.setColor(QPalette::AlternateBase, QColor(46, 46, 52));
    p.setColor(QPalette::PlaceholderText, QColor(150, 150, 158));
    p.setColor(QPalette::ToolTipBase, QColor(56, 56, 62));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Highlight, from.color(QPalette::Highlight));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(100, 170, 255));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, QColor(120, 120, 128));
    }
    return p;
}

// Dark text on light grays, keeping the palette's accent.
QPalette lightPalette(const QPalette& from) {
    const QColor text(20, 20, 22);
    QPalette p(text, QColor(236, 236, 236), Qt::white, QColor(160, 160, 160), QColor(200, 200, 200),
               text, Qt::white, Qt::white, QColor(239, 239, 239));
    p.setColor(QPalette::AlternateBase, QColor(245, 245, 245));
    p.setColor(QPalette::PlaceholderText, QColor(120, 120, 126));
    p.setColor(QPalette::ToolTipBase, QColor(255, 255, 220));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Highlight, from.color(QPalette::Highlight));
    p.setColor(QPalette::HighlightedText, Qt::white);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, QColor(150, 150, 150));
    }
    return p;
}

}  // namespace

bool desktopPrefersDark() {
    if (const auto portal = portalPrefersDark()) return *portal;
    return paletteIsDark();
}

void adoptAppearance(bool dark) {
    if (paletteIsDark() == dark) return;
    const QPalette current = QGuiApplication::palette();
    QGuiApplication::setPalette(dark ? darkPalette(current) : lightPalette(current));
}

bool applicationIsDark() {
    static const bool dark = desktopPrefersDark();
    // Outside the flag's own making: the palette change reaches every widget, whose handlers
    // may read colours again.
    static std::atomic<bool> adopted = false;
    if (!adopted.exchange(true)) adoptAppearance(dark);
    return dark;
}

Color labelColor() {
    applicationIsDark();
    const QColor text = QGuiApplication::palette().color(QPalette::WindowText);
    return {text.redF(), text.greenF(), text.blueF(), text.alphaF()};
}

double mainScreenScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

}  // namespace gm::platform
