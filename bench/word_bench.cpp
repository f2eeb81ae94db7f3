// SPDX-License-Identifier: MIT
// Measures reads of word devices against the virtual controller with line timing on: a read
// of 32 consecutive data registers (64 bytes, one frame) next to the time its characters
// need on a 9600-baud line; and a device monitor of 100 scattered rows, its frames next to
// the fewest the devices allow (one frame a run of adjacent devices, none over 64 bytes) and
// its cycle next to the line time of its frames. Prints figures; asserts nothing.
//
//   word_bench [cycles]      (default 20)

#include "link/ByteCommands.h"
#include "link/MemorySpans.h"
#include "recording/MonitorRows.h"
#include "tests/support/ControllerLine.h"
#include "tests/support/RecordedMessages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <random>

namespace {

// Request and answer of a read frame of `bytes`, at ten bits a character and 9600 baud.
double frameLineMs(const Span& frame) {
    const int request = (frame.extended ? 3 : 1) + 4 + 2 + 4; // STX, command, fields, ETX, sum
    const int answer = 2 * frame.bytes + 4;                   // STX, data, ETX, sum
    return (request + answer) * 10.0 / 9600.0 * 1000.0;
}

double planLineMs(const std::vector<Span>& plan) {
    double ms = 0;
    for (const Span& frame : plan) {
        ms += frameLineMs(frame);
    }
    return ms;
}

// One frame for each run of devices that touch, split at 64 bytes: the fewest frames that
// read the devices and nothing else.
int contiguousFrames(std::vector<Span> spans) {
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
        return std::pair(a.extended, a.address) < std::pair(b.extended, b.address);
    });
    int frames = 0;
    bool open = false;
    Span run;
    for (const Span& span : spans) {
        if (open && span.extended == run.extended && span.address <= run.end()) {
            run.bytes = static_cast<int>(std::max(run.end(), span.end()) - run.address);
            continue;
        }
        if (open) {
            frames += (run.bytes + kMaxFrameBytes - 1) / kMaxFrameBytes;
        }
        run = span;
        open = true;
    }
    return frames + (open ? (run.bytes + kMaxFrameBytes - 1) / kMaxFrameBytes : 0);
}

double timeReads(MSComm& port, const std::vector<Span>& plan, int cycles, int* failures) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < cycles; ++i) {
        MemoryImage image;
        *failures += readPlan(port, plan, image).ok() ? 0 : 1;
    }
    return double(timer.nsecsElapsed()) / 1e6 / cycles;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int cycles = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    ControllerLine line(true);
    const RecordedMessages boxes;

    const std::vector<Span> registers{{false, 0x1000, 64}};
    int failures = 0;
    const double readMs = timeReads(*line.port, registers, cycles, &failures);
    std::printf("D0-D31 (64 bytes)   %3d reads  mean %7.2f ms  line time %6.1f ms  ratio %.3f  "
                "failures %d\n",
                cycles, readMs, planLineMs(registers), readMs / planLineMs(registers), failures);

    // 100 rows a technician might watch: data registers here and there, timers, counters,
    // outputs and relays.
    std::mt19937 random(1);
    std::vector<Span> spans;
    const char* const kinds[] = {"D", "D", "D", "T", "C", "Y", "M"};
    const int ranges[] = {512, 512, 512, 256, 200, 8, 1024};
    for (int i = 0; i < 100; ++i) {
        const int kind = static_cast<int>(random() % 7);
        const QString name = QString::fromLatin1(kinds[kind]) +
                             QString::number(random() % static_cast<unsigned>(ranges[kind]));
        spans.push_back(monitorRow(name)->span);
    }
    const std::vector<Span> plan = planReads(spans);
    failures = 0;
    const double cycleMs = timeReads(*line.port, plan, cycles, &failures);
    std::printf("100 scattered rows  %zu frames (a frame a run of adjacent devices: %d)  cycle "
                "%7.2f ms  line time %6.1f ms  ratio %.3f  failures %d\n",
                plan.size(), contiguousFrames(spans), cycleMs, planLineMs(plan),
                cycleMs / planLineMs(plan), failures);
    return 0;
}
