// SPDX-License-Identifier: MIT
#include "platform/dispatch/timers.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <atomic>
#include <unordered_map>

namespace gm::platform {
namespace {

// A delay in whole milliseconds for Qt; one that is not a number, or not above 0, is no delay.
int milliseconds(double seconds) {
    const double ms = seconds * 1000.0;
    return ms > 0 ? static_cast<int>(std::min(ms, 2.0e9)) : 0;
}

// How many times slower than the wall clock the program's time runs: GM_SLOW_MOTION, a number
// of at least 1, lets the whole-program tests grab the frames of an animation on a busy
// machine; anything else is 1.
double slowMotion() {
    const QByteArray text = qgetenv("GM_SLOW_MOTION");
    bool ok = false;
    const double factor = text.toDouble(&ok);
    return ok && factor >= 1 && factor <= 1000 ? factor : 1;
}

// Real timers are QTimers living on the main thread; the frame clock is one precise QTimer
// that runs only while frame callbacks are pending. The application deletes the timers it
// still has when it ends, and a task freed then may cancel its own timer from inside that
// timer's deletion, so timers are held by guarded pointers.
class RealTimerService final : public TimerService {
  public:
    RealTimerService() : _slowMotion(slowMotion()) { _clock.start(); }

    double now() const override {
        return static_cast<double>(_clock.nsecsElapsed()) / 1e9 / _slowMotion;
    }

    TimerId schedule(double interval, bool repeats, Task task) override {
        const TimerId id = nextTimerId();
        auto* timer = new QTimer(QCoreApplication::instance());
        timer->setTimerType(Qt::PreciseTimer);
        timer->setSingleShot(!repeats);
        timer->setInterval(milliseconds(interval * _slowMotion));
        auto shared = std::make_shared<Task>(std::move(task));
        QObject::connect(timer, &QTimer::timeout, timer, [this, id, repeats, shared] {
            if (!repeats) cancel(id);
            (*shared)();
        });
        _timers[id] = timer;
        timer->start();
        return id;
    }

    void cancel(TimerId id) override {
        auto found = _timers.find(id);
        if (found == _timers.end()) return;
        const QPointer<QTimer> timer = found->second;
        _timers.erase(found);
        if (timer.isNull()) return;
        timer->stop();
        timer->deleteLater();
    }

    bool isScheduled(TimerId id) const override { return _timers.count(id) != 0; }

    void requestFrame(Task task) override {
        _frames.push_back(std::move(task));
        if (_frameTimer.isNull()) {
            _frameTimer = new QTimer(QCoreApplication::instance());
            _frameTimer->setTimerType(Qt::PreciseTimer);
            QObject::connect(_frameTimer, &QTimer::timeout, _frameTimer, [this] { tick(); });
        }
        if (!_frameTimer->isActive()) {
            _frameTimer->setInterval(frameInterval());
            _frameTimer->start();
        }
    }

  private:
    static int frameInterval() {
        double rate = 60;
        if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            if (auto* screen = gui->primaryScreen(); screen && screen->refreshRate() > 1) {
                rate = screen->refreshRate();
            }
        }
        return std::max(1, static_cast<int>(1000.0 / rate));
    }

    void tick() {
        std::vector<Task> due;
        due.swap(_frames);
        for (auto& task : due) task();
        if (_frames.empty() && _frameTimer) _frameTimer->stop();
    }

    const double _slowMotion;
    QElapsedTimer _clock;
    std::unordered_map<TimerId, QPointer<QTimer>> _timers;
    std::vector<Task> _frames;
    QPointer<QTimer> _frameTimer;
};

std::atomic<TimerService*> gInstalled{nullptr};
std::atomic<std::uint64_t> gNextSerial{1};
std::atomic<TimerId> gNextTimerId{1};

TimerService& realService() {
    // Never destroyed: frames still pending at exit may hold windows, which must not go after
    // the application object has.
    static auto* real = new RealTimerService;
    return *real;
}

}  // namespace

TimerService::TimerService() : _serial(gNextSerial++) {}

TimerId TimerService::nextTimerId() {
    return gNextTimerId++;
}

TimerService& TimerService::current() {
    if (auto* installed = gInstalled.load()) return *installed;
    return realService();
}

void TimerService::install(TimerService* service) {
    gInstalled.store(service);
}

TimerId ManualClock::schedule(double interval, bool repeats, Task task) {
    const TimerId id = nextTimerId();
    interval = std::max(0.0, interval);
    _timers[id] =
        Entry{_now + interval, interval, repeats, std::make_shared<Task>(std::move(task))};
    return id;
}

void ManualClock::cancel(TimerId id) {
    // Not one of this clock's: a real timer scheduled before the clock was installed, whose
    // owner now goes. Ids are never reused, so the real timers can only stop that one.
    if (_timers.erase(id) == 0) realService().cancel(id);
}

bool ManualClock::isScheduled(TimerId id) const {
    return _timers.count(id) != 0;
}

void ManualClock::requestFrame(Task task) {
    _frames.push_back(std::move(task));
}

void ManualClock::advance(double seconds) {
    const double end = _now + std::max(0.0, seconds);
    for (;;) {
        // The earliest due timer; ties fire in the order they were scheduled.
        auto next = _timers.end();
        for (auto it = _timers.begin(); it != _timers.end(); ++it) {
            if (it->second.due <= end &&
                (next == _timers.end() || it->second.due < next->second.due)) {
                next = it;
            }
        }
        if (next == _timers.end()) break;
        _now = std::max(_now, next->second.due);
        auto task = next->second.task;
        if (next->second.repeats && next->second.interval > 0) {
            next->second.due += next->second.interval;
        } else {
            _timers.erase(next);
        }
        (*task)();
    }
    _now = end;
}

int ManualClock::fireFrame() {
    std::vector<Task> due;
    due.swap(_frames);
    for (auto& task : due) task();
    return static_cast<int>(due.size());
}

}  // namespace gm::platform
