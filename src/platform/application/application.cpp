// SPDX-License-Identifier: MIT
#include "platform/application/application.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QApplication>
#include <QDBusConnection>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <csignal>
#include <vector>

#include "platform/application/placeholder_window.h"
#include "platform/dispatch/dispatch.h"
#include "platform/files/file_event_service.h"

namespace gm::platform {
namespace {

LaunchHandler& launchHandler() {
    static LaunchHandler handler;
    return handler;
}

std::function<void()>& terminateHandler() {
    static std::function<void()> handler;
    return handler;
}

std::function<bool()>& lastWindowClosedHandler() {
    static std::function<bool()> handler;
    return handler;
}

bool anyWindowShown() {
    for (auto* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && window->type() != Qt::ToolTip && window->type() != Qt::Popup) {
            return true;
        }
    }
    return false;
}

// The program decides itself whether it ends with its last window. The decision waits a turn
// of the event loop, because a window swap closes one window just before it shows the next.
void installLastWindowRule(QApplication& app) {
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, [&app] {
        QTimer::singleShot(0, &app, [&app] {
            if (anyWindowShown()) return;
            const auto& handler = lastWindowClosedHandler();
            if (!handler || handler()) app.quit();
        });
    });
}

int gSignalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(gSignalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM end the event loop normally, through a self-pipe.
void installQuitSignals(QApplication& app) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char byte = 0;
        [[maybe_unused]] auto got = ::read(gSignalPipe[0], &byte, 1);
        app.quit();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// The command line Qt is given: the program's, and the xcb plugin when an X display is there (a
// user's QT_QPA_PLATFORM wins). The plugin is named on the command line rather than in the
// environment: other threads (libraries opened while the program starts) read the environment
// meanwhile, and adding a variable may free the array they read. Qt keeps both for the life of
// the application object.
std::vector<char*>& qtArguments(int argc, char** argv) {
    static std::vector<char*> arguments;
    static char platformOption[] = "-platform";
    static char xcb[] = "xcb";
    arguments.assign(argv, argv + argc);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        arguments.insert(arguments.begin() + std::min(argc, 1), {platformOption, xcb});
    }
    arguments.push_back(nullptr);
    return arguments;
}

// On X11, Qt's accessibility bridge connects to the session bus as the event loop starts, and
// the main thread waits for that connection (the bus thread's start, the socket and the hello
// round trip) before it runs anything else: about 5 to 10 ms of a launch, spent waiting. A
// worker makes the connection meanwhile, while the launch handler and the first folder listing
// run; the bridge then finds it made, or joins the one under way. Other platforms make no such
// connection at start, and none is made for them here.
void connectSessionBusAhead() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    DispatchQueue::global().async([] { QDBusConnection::sessionBus(); });
}

}  // namespace

void setLaunchHandler(LaunchHandler handler) {
    launchHandler() = std::move(handler);
}

void quitApplication() {
    if (auto* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
    }
}

void setLastWindowClosedHandler(std::function<bool()> shouldQuit) {
    lastWindowClosedHandler() = std::move(shouldQuit);
}

void setTerminateHandler(std::function<void()> handler) {
    terminateHandler() = std::move(handler);
}

int runApplication(int argc, char** argv) {
    auto& arguments = qtArguments(argc, argv);
    static int qtArgumentCount = 0;
    qtArgumentCount = static_cast<int>(arguments.size()) - 1;
    QApplication app(qtArgumentCount, arguments.data());
    QApplication::setApplicationName("glintmosaic");
    QApplication::setApplicationDisplayName("Glintmosaic");
    QApplication::setDesktopFileName("glintmosaic");
    installQuitSignals(app);
    installLastWindowRule(app);
    connectSessionBusAhead();

    std::shared_ptr<PlaceholderWindow> placeholder;
    if (launchHandler()) {
        launchHandler()(argc, argv);
    } else {
        // Until the window subsystem takes over start-up the program shows one empty window.
        placeholder = PlaceholderWindow::make();
        placeholder->makeKeyAndOrderFront();
    }
    const int status = app.exec();
    // File events read from now on would reach queues that the ending program tears down.
    FileEventService::shared().stop();
    // The event loop has ended: no hop to the main thread can be served any more, so workers
    // waiting in one are let go before the program tears down what they may be waiting for.
    beginQuit();
    if (terminateHandler()) terminateHandler()();
    placeholder.reset();
    return status;
}

}  // namespace gm::platform
