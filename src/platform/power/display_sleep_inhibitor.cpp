// SPDX-License-Identifier: MIT
#include "platform/power/display_sleep_inhibitor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

namespace gm::platform {
namespace {

// Asks the screen-saver service over D-Bus to hold off, and later takes the request back.
// `inhibit` returns the service's cookie, which the caller has to keep for `release`, as the
// object stores only the bus address. A cookie of 0 means failure, and `release` ignores it, so a
// result can be passed on unchecked. Both calls block until the reply or the timeout.
constexpr const char* kService = "org.freedesktop.ScreenSaver";
constexpr const char* kPath = "/org/freedesktop/ScreenSaver";
constexpr const char* kInterface = "org.freedesktop.ScreenSaver";
// A missing or hung service must not hold the interface up for long.
constexpr int kCallTimeoutMs = 1500;

QDBusConnection connection(const std::optional<std::string>& address) {
    if (!address) return QDBusConnection::sessionBus();
    const auto text = QString::fromStdString(*address);
    // The name contains the address, so different addresses get separate connections.
    return QDBusConnection::connectToBus(text, "gm-inhibit-" + text);
}

QString applicationName() {
    const auto name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("glintmosaic") : name;
}

}  // namespace

DisplaySleepInhibitor::DisplaySleepInhibitor(std::optional<std::string> busAddress)
    : _busAddress(std::move(busAddress)) {}

DisplaySleepInhibitor& DisplaySleepInhibitor::shared() {
    static DisplaySleepInhibitor inhibitor;
    return inhibitor;
}

std::uint32_t DisplaySleepInhibitor::inhibit(const std::string& reason) {
    auto bus = connection(_busAddress);
    if (!bus.isConnected()) return 0;
    auto call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Inhibit");
    call << applicationName() << QString::fromStdString(reason);
    const auto reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    // An error or a timeout also comes back as a message, but of another type.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) return 0;
    bool ok = false;
    const auto cookie = reply.arguments().front().toUInt(&ok);
    return ok ? cookie : 0;
}

void DisplaySleepInhibitor::release(std::uint32_t cookie) {
    if (cookie == 0) return;
    auto bus = connection(_busAddress);
    if (!bus.isConnected()) return;
    auto call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "UnInhibit");
    // Must stay an unsigned 32-bit value, since D-Bus arguments are typed and the cookie was read
    // as one.
    call << cookie;
    // Waited for, so that the release is sent even when the program ends right after it.
    bus.call(call, QDBus::Block, kCallTimeoutMs);
}

}  // namespace gm::platform
