// SPDX-License-Identifier: MIT
// A soak of the link under faults: N exchanges (reads, writes and forces) against the
// virtual controller, about one in ten with a fault drawn from every class the controller
// offers. Each result, each message and the controller's memory are checked against what
// the link promises for that fault. The failure notices are recorded, not shown.
//
//   soak [--exchanges N] [--seed S] [--fault-rate R] [--line-timing]
//
// Exits 1 on any wrong result or any growth in open file descriptors.

#include "link/Hex.h"
#include "link/MByte_R_W.h"
#include "simulator/Scan.h"
#include "tests/support/ControllerLine.h"
#include "tests/support/FaultContract.h"
#include "tests/support/OpenDescriptors.h"
#include "tests/support/Operation.h"
#include "tests/support/ProcessMemory.h"
#include "tests/support/RecordedMessages.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

struct Options {
    int exchanges = 10000;
    unsigned seed = 1;
    double faultRate = 0.1;
    bool lineTiming = false;
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--exchanges" && hasValue) {
            options.exchanges = std::atoi(argv[++i]);
        } else if (arg == "--seed" && hasValue) {
            options.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--fault-rate" && hasValue) {
            options.faultRate = std::atof(argv[++i]);
        } else if (arg == "--line-timing") {
            options.lineTiming = true;
        } else {
            return false;
        }
    }
    return options.exchanges > 0 && options.faultRate >= 0 && options.faultRate <= 1;
}

double rssMiB() {
    return double(residentKiB()) / 1024.0;
}

struct Tally {
    int count = 0;
    int documented = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: soak [--exchanges N] [--seed S] [--fault-rate R] [--line-timing]\n");
        return 2;
    }

    ControllerLine line(options.lineTiming);
    simulator::VirtualController& plc = line.plc;
    MSComm& port = *line.port;
    RecordedMessages boxes;
    QStringList& messages = boxes.texts;

    std::mt19937 random(options.seed);
    for (std::size_t i = 0; i < simulator::kMemoryBytes; ++i) {
        plc.setByte(i, static_cast<std::uint8_t>(random()));
    }
    simulator::Memory model = plc.memory();

    // Bytes of inputs, outputs, auxiliary relays and counters; bits of outputs and relays.
    const unsigned byteAddresses[] = {0x0080, 0x00A0, 0x0100, 0x0101, 0x01C0};
    std::vector<unsigned> bitAddresses;
    for (unsigned k = 0; k < 8; ++k) {
        bitAddresses.push_back(0x0500 + k);
        bitAddresses.push_back(0x0800 + k);
    }

    // One exchange first, so that whatever Qt opens once per process is open already.
    Byte_Read(port, "00A0");
    const int descriptorsAtStart = openDescriptors();
    const double rssAtStart = rssMiB();

    std::map<simulator::Fault, Tally> tallies;
    int wrong = 0;
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    for (int n = 0; n < options.exchanges; ++n) {
        const Op op = static_cast<Op>(random() % 4);
        simulator::Fault fault = simulator::Fault::None;
        if (chance(random) < options.faultRate) {
            fault = simulator::kAllFaults[random() % std::size(simulator::kAllFaults)];
            plc.injectFault(fault);
        }
        messages.clear();

        std::size_t byte = 0;
        if (op == Op::Read || op == Op::Write) {
            byte = byteAddresses[random() % std::size(byteAddresses)];
        }
        const unsigned bit = bitAddresses[random() % bitAddresses.size()];
        const auto value = static_cast<std::uint8_t>(random());
        const std::string address =
            op == Op::Read || op == Op::Write ? hexAddress(unsigned(byte)) : hexAddress(bit);
        const std::string result = runOp(op, port, address, value);
        // Every answer is waited out, so that a late one, or noise behind one, is not taken
        // for the next.
        plc.waitIdle();

        const Promise promise = promiseFor(op, fault);
        const std::string expected = expectedResult(promise.result, model[byte]);
        if (promise.carriedOut) {
            if (op == Op::Write) {
                model[byte] = value;
            } else {
                simulator::setBitOf(model, bit, op == Op::Set);
            }
        }
        const std::string expectedBox = expectedMessage(promise.box, op, plc.devicePath());
        const bool messageRight =
            expectedBox.empty() ? messages.isEmpty()
                                : messages == QStringList{QString::fromStdString(expectedBox)};
        // The controller's own scan keeps its flags and scan times; the rest is the model's.
        const simulator::Memory memory = plc.memory();
        simulator::copyScanKept(memory, model);
        const bool right =
            result == expected && messageRight && memory == model && !port.PortOpen();
        Tally& tally = tallies[fault];
        ++tally.count;
        tally.documented += right ? 1 : 0;
        if (!right) {
            ++wrong;
            std::fprintf(stderr,
                         "exchange %d (%s): got \"%s\" with %lld box(es), expected \"%s\"\n", n,
                         std::string(simulator::faultName(fault)).c_str(), result.c_str(),
                         static_cast<long long>(messages.size()), expected.c_str());
            model = plc.memory();
        }
        if ((n + 1) % 1000 == 0) {
            std::fprintf(stderr, "... %d exchanges\n", n + 1);
        }
    }

    const int descriptorsAtEnd = openDescriptors();
    const double rssAtEnd = rssMiB();
    std::printf("exchanges: %d (seed %u, fault rate %.2f, line timing %s)\n", options.exchanges,
                options.seed, options.faultRate, options.lineTiming ? "on" : "off");
    std::printf("%-10s %7s %11s\n", "fault", "count", "documented");
    for (const auto& [fault, tally] : tallies) {
        std::printf("%-10s %7d %11d\n", std::string(simulator::faultName(fault)).c_str(),
                    tally.count, tally.documented);
    }
    std::printf("wrong results: %d\n", wrong);
    std::printf("open file descriptors: %d at the start, %d at the end\n", descriptorsAtStart,
                descriptorsAtEnd);
    std::printf("RSS: %.1f MiB at the start, %.1f MiB at the end\n", rssAtStart, rssAtEnd);
    return wrong == 0 && descriptorsAtEnd <= descriptorsAtStart ? 0 : 1;
}
