// SPDX-License-Identifier: MIT
// gm-fake-screensaver: serves the fake screen-saver service on the session bus of
// DBUS_SESSION_BUS_ADDRESS and prints each call as a line ("Inhibit <app> <reason> <cookie>",
// "UnInhibit <cookie>") until it is ended.

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

#include "support/fake_screen_saver.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").toStdString();
    gm::testing::FakeScreenSaver service(address);
    if (!service.isServing()) {
        std::fprintf(stderr, "gm-fake-screensaver: cannot serve on %s\n", address.c_str());
        return 1;
    }
    std::printf("serving\n");
    std::fflush(stdout);
    std::size_t printed = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const auto calls = service.calls();
        for (; printed < calls.size(); ++printed) std::printf("%s\n", calls[printed].c_str());
        std::fflush(stdout);
    });
    poll.start(50);
    return app.exec();
}
