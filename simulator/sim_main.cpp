// SPDX-License-Identifier: MIT
// lampbench-sim: a virtual FX controller on a pseudo-terminal, for any programming-port
// client. It prints the pty's device path on the first line of its output, then serves until
// Ctrl-C or SIGTERM.

#include "Version.h"
#include "link/WordDevices.h"
#include "simulator/VirtualController.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

namespace {

void usage(std::FILE* to) {
    std::fputs("Usage: lampbench-sim [options]\n"
               "A virtual FX-series controller on a pseudo-terminal: prints the device to open\n"
               "on its first line, then answers until Ctrl-C or SIGTERM.\n"
               "\n"
               "It behaves as a controller in RUN: M8000 on, M8001 off, M8002 on for the\n"
               "first scan only (M8003 its opposite), the clocks M8011 (10 ms), M8012\n"
               "(100 ms), M8013 (1 s) and M8014 (1 min), and the scan times D8010 (last),\n"
               "D8011 (shortest) and D8012 (longest) in 0.1 ms.\n"
               "\n"
               "Options:\n"
               "  -h, --help              show this help and exit\n"
               "  -v, --version           show the version and exit\n"
               "  --stop                  a controller in STOP: M8000 off, M8001 on, the scan\n"
               "                          times standing still; the clocks keep running\n"
               "  --link PATH             also make a symbolic link to the pty at PATH\n"
               "  --line-timing on|off    answer at the pace of a 9600-baud line (default on)\n"
               "  --memory ADDR=HEX       set bytes from ADDR on, e.g. 0080=A5 or 00A0=0F01\n"
               "  --memory DEVICE=VALUE[:TYPE]  set a word device as lampbench-cli writes it,\n"
               "                          e.g. D100=1234, D0=1.5:float, C200=100000\n"
               "  --model fx2n|fx3u       fx3u also answers the extended commands E00 and E10\n"
               "                          and holds D512-D7999 (default fx2n)\n"
               "  --baud N                serve N baud: 9600 (default), 19200, 38400, 57600\n"
               "                          or 115200\n"
               "  --fault NAME[:COUNT]    the next COUNT frames get the fault (every frame\n"
               "                          without a count): silence, nak, lowercase, nonhex,\n"
               "                          split, trailing, noise, checksum, stream, slow,\n"
               "                          late, pause, hangup\n",
               to);
}

bool fail(const char* what, std::string_view value) {
    std::fprintf(stderr, "lampbench-sim: %s: %.*s\n", what, static_cast<int>(value.size()),
                 value.data());
    return false;
}

bool parseHexNumber(std::string_view text, unsigned long& value) {
    if (text.empty() || text.size() > 4) {
        return false;
    }
    const std::string digits(text);
    char* end = nullptr;
    value = std::strtoul(digits.c_str(), &end, 16);
    return *end == '\0';
}

// DEVICE=VALUE[:TYPE] for a word device, the value read as lampbench-cli reads it.
bool applyWordMemory(simulator::VirtualController& plc, std::string_view option) {
    const auto eq = option.find('=');
    const auto device = findWordDevice(std::string(option.substr(0, eq)));
    if (!device) {
        return fail("bad --memory", option);
    }
    std::string value(option.substr(eq + 1));
    ValueType type = defaultValueType(*device);
    if (const auto colon = value.find(':'); colon != std::string::npos) {
        const auto named = valueTypeNamed(value.substr(colon + 1));
        if (!named) {
            return fail("bad --memory type", option);
        }
        type = *named;
        value.erase(colon);
    }
    const auto bytes = valueBytes(type, *device);
    const auto data = bytes ? encodeValue(value, type, *bytes) : std::nullopt;
    if (!data) {
        return fail("bad --memory value", option);
    }
    plc.poke(device->extended, device->address, *data);
    return true;
}

bool applyMemory(simulator::VirtualController& plc, std::string_view option) {
    const auto eq = option.find('=');
    unsigned long address = 0;
    if (eq == std::string_view::npos) {
        return fail("bad --memory", option);
    }
    // A 4-hex-digit address keeps its bytes in hex; a device name takes a value.
    if (eq != 4 || !parseHexNumber(option.substr(0, eq), address) || option[0] > '9') {
        return applyWordMemory(plc, option);
    }
    const std::string_view data = option.substr(eq + 1);
    if (data.empty() || data.size() % 2 != 0 ||
        address + data.size() / 2 > simulator::kMemoryBytes) {
        return fail("bad --memory", option);
    }
    for (std::size_t i = 0; i < data.size(); i += 2) {
        unsigned long value = 0;
        if (!parseHexNumber(data.substr(i, 2), value)) {
            return fail("bad --memory", option);
        }
        plc.setByte(address + i / 2, static_cast<std::uint8_t>(value));
    }
    return true;
}

bool applyFault(simulator::VirtualController& plc, std::string_view option) {
    const auto colon = option.find(':');
    const auto fault = simulator::faultFromName(option.substr(0, colon));
    int times = -1;
    if (colon != std::string_view::npos) {
        const std::string count(option.substr(colon + 1));
        char* end = nullptr;
        times = static_cast<int>(std::strtol(count.c_str(), &end, 10));
        if (count.empty() || *end != '\0' || times <= 0) {
            return fail("bad --fault count", option);
        }
    }
    if (!fault) {
        return fail("unknown fault", option);
    }
    plc.injectFault(*fault, times);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Ctrl-C and SIGTERM are taken by sigwait below; the answering thread inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // The help and the version are answered before a pty is opened; no option's value is
    // either of them.
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help" || option == "-h") {
            usage(stdout);
            return 0;
        }
        if (option == "--version" || option == "-v") {
            std::printf("lampbench-sim %s\n", kVersion);
            return 0;
        }
    }
    try {
        simulator::VirtualController plc;
        plc.setLineTiming(true);
        for (int i = 1; i < argc; ++i) {
            const std::string_view option = argv[i];
            if (option == "--stop") {
                plc.setRunning(false);
                continue;
            }
            if (i + 1 >= argc) {
                usage(stderr);
                return 2;
            }
            const std::string_view value = argv[++i];
            bool ok = true;
            if (option == "--link") {
                ok = plc.linkAt(std::string(value)) || fail("cannot make the link", value);
            } else if (option == "--line-timing" && (value == "on" || value == "off")) {
                plc.setLineTiming(value == "on");
            } else if (option == "--memory") {
                ok = applyMemory(plc, value);
            } else if (option == "--fault") {
                ok = applyFault(plc, value);
            } else if (option == "--model" && (value == "fx2n" || value == "fx3u")) {
                plc.setModel(value == "fx3u" ? simulator::VirtualController::Model::FX3U
                                             : simulator::VirtualController::Model::FX2N);
            } else if (option == "--baud" &&
                       (value == "9600" || value == "19200" || value == "38400" ||
                        value == "57600" || value == "115200")) {
                plc.setBaud(std::atoi(std::string(value).c_str()));
            } else {
                usage(stderr);
                return 2;
            }
            if (!ok) {
                return 2;
            }
        }
        std::printf("%s\n", plc.devicePath().c_str());
        std::fflush(stdout);

        int signal = 0;
        sigwait(&stopSignals, &signal);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lampbench-sim: %s\n", error.what());
        return 1;
    }
    return 0;
}
