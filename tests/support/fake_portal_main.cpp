// SPDX-License-Identifier: MIT
// gm-fake-portal <colour scheme>: serves the desktop portal's settings on the session bus of
// DBUS_SESSION_BUS_ADDRESS, answering only the appearance's "color-scheme" (1 prefers dark, 2
// light, 0 neither) with the given number, until it is ended. Prints "serving" once it is.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <cstdio>

namespace {

class PortalSettings final : public QDBusVirtualObject {
  public:
    explicit PortalSettings(uint scheme) : _scheme(scheme) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const auto args = message.arguments();
        if (message.member() != "Read" || args.size() != 2) return false;
        if (args[0].toString() != "org.freedesktop.appearance" ||
            args[1].toString() != "color-scheme") {
            connection.send(message.createErrorReply("org.freedesktop.portal.Error.NotFound",
                                                     "Requested setting not found"));
            return true;
        }
        // As the portal answers: the value in a variant inside the variant of the reply.
        const QVariant inner = QVariant::fromValue(QDBusVariant(QVariant(_scheme)));
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(inner))));
        return true;
    }

  private:
    uint _scheme;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: gm-fake-portal <colour scheme>\n");
        return 2;
    }
    PortalSettings settings(QString(argv[1]).toUInt());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() ||
        !bus.registerVirtualObject("/org/freedesktop/portal/desktop", &settings) ||
        !bus.registerService("org.freedesktop.portal.Desktop")) {
        std::fprintf(stderr, "gm-fake-portal: cannot serve on the session bus\n");
        return 1;
    }
    std::printf("serving\n");
    std::fflush(stdout);
    return app.exec();
}
