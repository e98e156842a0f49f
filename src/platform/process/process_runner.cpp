// SPDX-License-Identifier: MIT
#include "platform/process/process_runner.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

namespace gm::platform {
namespace {

QStringList toQt(const std::vector<std::string>& list) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(list.size()));
    for (const auto& item : list) out.append(QString::fromStdString(item));
    return out;
}

QProcessEnvironment toQt(const std::map<std::string, std::string>& environment) {
    QProcessEnvironment out;  // empty: nothing of the program's own environment is passed on
    for (const auto& [name, value] : environment) {
        out.insert(QString::fromStdString(name), QString::fromStdString(value));
    }
    return out;
}

// One run: owns its QProcess and deletes itself after the completion ran.
class ProcessRun : public QObject {
  public:
    ProcessRun(const ProcessRequest& request, ProcessCompletion completion)
        : _limit(request.outputLimit), _completion(std::move(completion)) {
        _process.setProgram(QString::fromStdString(request.program));
        _process.setArguments(toQt(request.arguments));
        _process.setProcessEnvironment(toQt(request.environment));
        _process.setWorkingDirectory(QString::fromStdString(request.workingDirectory));
        _process.setStandardInputFile(QProcess::nullDevice());
        _process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&_process, &QProcess::readyReadStandardOutput, this,
                         [this] { collect(); });
        QObject::connect(&_process, &QProcess::finished, this,
                         [this](int code, QProcess::ExitStatus status) { finished(code, status); });
        QObject::connect(&_process, &QProcess::errorOccurred, this,
                         [this](QProcess::ProcessError error) { failed(error); });
    }

    void start() { _process.start(); }

  private:
    void collect() {
        const QByteArray bytes = _process.readAllStandardOutput();
        const std::size_t room = _limit - std::min(_limit, _result.output.size());
        const auto take = std::min(room, static_cast<std::size_t>(bytes.size()));
        _result.output.append(bytes.constData(), take);
        if (take < static_cast<std::size_t>(bytes.size())) _result.outputTruncated = true;
    }

    void finished(int code, QProcess::ExitStatus status) {
        collect();
        if (status == QProcess::NormalExit) {
            _result.outcome = ProcessResult::Outcome::exited;
            _result.exitStatus = code;
        } else {
            _result.outcome = ProcessResult::Outcome::killed;
            _result.error = _process.errorString().toStdString();
        }
        complete();
    }

    void failed(QProcess::ProcessError error) {
        // A crash is reported again by `finished`; only a failed start ends the run here.
        if (error != QProcess::FailedToStart) return;
        _result.outcome = ProcessResult::Outcome::failedToStart;
        _result.error = _process.errorString().toStdString();
        complete();
    }

    void complete() {
        if (_done) return;
        _done = true;
        // A background child may keep the output open: stop listening to it rather than wait.
        _process.closeReadChannel(QProcess::StandardOutput);
        // Queued, so that the completion never runs inside `runProcess` itself.
        QTimer::singleShot(0, this, [this] {
            auto completion = std::move(_completion);
            const ProcessResult result = _result;
            deleteLater();
            if (completion) completion(result);
        });
    }

    QProcess _process;
    std::size_t _limit;
    ProcessCompletion _completion;
    ProcessResult _result;
    bool _done = false;
};

}  // namespace

void runProcess(const ProcessRequest& request, ProcessCompletion completion) {
    auto* run = new ProcessRun(request, std::move(completion));
    run->start();
}

std::string homeDirectory() {
    return QDir::homePath().toStdString();
}

}  // namespace gm::platform
