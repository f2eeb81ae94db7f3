// SPDX-License-Identifier: MIT
#include "cli/Watch.h"

#include "cli/CliDevices.h"
#include "cli/Commands.h"
#include "cli/ResultLine.h"
#include "link/MByte_R_W.h"

#include <QDeadlineTimer>
#include <QTime>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>

namespace {

constexpr int kPeriodMs = 1000;

// Waits up to `ms` for SIGINT or SIGTERM, which stay blocked while the link works, so that
// an exchange is never cut short. Returns true when one came.
bool stopSignalWithin(const sigset_t& stops, qint64 ms) {
    timespec wait{};
    wait.tv_sec = static_cast<time_t>(ms / 1000);
    wait.tv_nsec = static_cast<long>(ms % 1000) * 1'000'000L;
    while (true) {
        const int got = sigtimedwait(&stops, nullptr, &wait);
        if (got == SIGINT || got == SIGTERM) {
            return true;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return false;
    }
}

} // namespace

int runWatch(const CliRequest& request, MSComm& port) {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);

    LinkMessages messages;
    // A port that cannot be opened is reported once for its cause, as the panel's poll does.
    port.setQuietRepeatedOpenFailures(true);
    std::map<QString, int> shown;
    QString lastFailure;
    QDeadlineTimer next;
    do {
        next.setRemainingTime(kPeriodMs, Qt::PreciseTimer);
        for (const QString& name : request.names) {
            const ByteDevice device = *byteDevice(name);
            const std::string data = readBytes(port, device.address, 1);
            if (data.empty()) {
                // An open failure met again is kept quiet by the port: it is the one
                // reported already. A reply without hex data has no message of its own.
                QString failure = messages.take().join(QStringLiteral("; "));
                if (failure.isEmpty()) {
                    failure = port.failure() != PortFailure::None
                                  ? lastFailure
                                  : QStringLiteral("the controller's answer held no valid data");
                }
                if (failure != lastFailure) {
                    reportFailure(failure);
                    lastFailure = failure;
                }
                // What was shown is no longer known to hold: the next reading is news.
                shown.erase(name);
                continue;
            }
            lastFailure.clear();
            const int value = QString::fromStdString(data).toInt(nullptr, 16);
            const auto seen = shown.find(name);
            if (seen == shown.end() || seen->second != value) {
                shown[name] = value;
                const QString line = byteLine(
                    device.label, QString::fromStdString(device.address), value, request.json,
                    QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")));
                std::printf("%s\n", line.toLocal8Bit().constData());
                std::fflush(stdout);
            }
        }
    } while (!stopSignalWithin(stops, next.remainingTime()));
    port.setPortOpen(false);
    return 0;
}
