// SPDX-License-Identifier: MIT
#include "support/fake_screen_saver.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QThread>

namespace gm::testing {

// Starts a dbus-daemon as a child process and reads its address, then answers Inhibit and
// UnInhibit on a bus from a separate thread. The service object records what it handles in a State
// shared with FakeScreenSaver, whose calls() and held() return copies taken under the same mutex.
// The bus has to be up before the service is built, since the constructor connects at once to the
// address it is given.
struct PrivateBus::Daemon {
    QProcess process;
};

PrivateBus::PrivateBus() : _daemon(std::make_unique<Daemon>()) {
    _daemon->process.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    if (!_daemon->process.waitForStarted(5000)) return;
    // The address may arrive in pieces, so this waits for a whole line; five seconds without
    // output, or the daemon's exit, ends the wait.
    while (!_daemon->process.canReadLine() && _daemon->process.waitForReadyRead(5000)) {
    }
    _address = _daemon->process.readLine().trimmed().toStdString();
}

PrivateBus::~PrivateBus() {
    _daemon->process.terminate();
    _daemon->process.waitForFinished(3000);
}

namespace {

class ScreenSaverObject : public QDBusVirtualObject {
  public:
    explicit ScreenSaverObject(std::shared_ptr<FakeScreenSaver::State> state)
        : _state(std::move(state)) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const auto args = message.arguments();
        std::lock_guard lock(_state->mutex);
        if (message.member() == "Inhibit" && args.size() == 2) {
            // Cookies count up from 1 and a released one is not reused: after Inhibit, UnInhibit,
            // Inhibit the held cookie is 2.
            const auto cookie = _state->next++;
            _state->held.insert(cookie);
            _state->calls.push_back("Inhibit " + args[0].toString().toStdString() + " " +
                                    args[1].toString().toStdString() + " " +
                                    std::to_string(cookie));
            connection.send(message.createReply(QVariant::fromValue(cookie)));
            return true;
        }
        if (message.member() == "UnInhibit" && args.size() == 1) {
            const auto cookie = args[0].toUInt();
            // Erasing a cookie that is not held changes nothing, yet the call is still recorded
            // and answered.
            _state->held.erase(cookie);
            _state->calls.push_back("UnInhibit " + std::to_string(cookie));
            connection.send(message.createReply());
            return true;
        }
        return false;
    }

  private:
    std::shared_ptr<FakeScreenSaver::State> _state;
};

}  // namespace

struct FakeScreenSaver::Service {
    QThread thread;
    bool serving = false;
    QString name;
};

FakeScreenSaver::FakeScreenSaver(const std::string& busAddress)
    : _state(std::make_shared<State>()), _service(std::make_unique<Service>()) {
    _service->name = "fake-screen-saver-" + QString::fromStdString(busAddress);
    _service->thread.start();
    auto* object = new ScreenSaverObject(_state);
    // The object has no parent, as moveToThread requires, so the thread's finished signal is what
    // deletes it.
    object->moveToThread(&_service->thread);
    QObject::connect(&_service->thread, &QThread::finished, object, &QObject::deleteLater);
    const auto address = QString::fromStdString(busAddress);
    bool serving = false;
    // Blocks until the service thread has registered everything, which keeps the locals captured
    // by reference alive and sets `serving` before it is read.
    QMetaObject::invokeMethod(
        object,
        [&] {
            auto bus = QDBusConnection::connectToBus(address, _service->name);
            serving = bus.isConnected() &&
                      bus.registerVirtualObject("/org/freedesktop/ScreenSaver", object) &&
                      bus.registerService("org.freedesktop.ScreenSaver");
        },
        Qt::BlockingQueuedConnection);
    _service->serving = serving;
}

FakeScreenSaver::~FakeScreenSaver() {
    QDBusConnection::disconnectFromBus(_service->name);
    _service->thread.quit();
    // The thread must have ended before its QThread is destroyed with _service.
    _service->thread.wait();
}

bool FakeScreenSaver::isServing() const {
    return _service->serving;
}

std::vector<std::string> FakeScreenSaver::calls() const {
    std::lock_guard lock(_state->mutex);
    return _state->calls;
}

std::set<std::uint32_t> FakeScreenSaver::held() const {
    std::lock_guard lock(_state->mutex);
    return _state->held;
}

}  // namespace gm::testing
