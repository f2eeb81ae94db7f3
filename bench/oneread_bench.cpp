// SPDX-License-Identifier: MIT
// One read from a shell: `lampbench-cli read D100` as a whole process, its start and end
// included, next to the time its characters need on the line (an 11-character frame and an
// 8-character answer at 9600 baud, ten bits a character: 19.79 ms). Beside it, to show where
// the rest goes: the start and end alone (`--version`), a program that does nothing
// (/bin/true), the same read from a controller that answers at once, and another program's
// one read of D100 on the same line (a command given after --). Runs interleaved; median
// and minimum of each. Prints figures; asserts nothing. Start the virtual controllers
// yourself (bench/ratios.sh does), each on a core of its own, and run this on another:
//
//   oneread_bench [--runs N] [--at-once PTY] PTY [-- COMMAND ...]
//
// COMMAND gets the pty as its last argument.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kFrameChars = 11;
constexpr int kAnswerChars = 8;
constexpr double kLineMs = (kFrameChars + kAnswerChars) * 10 * 1000.0 / 9600.0;
constexpr double kGoal = 1.15;

double nowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Command {
    std::string name;
    std::vector<std::string> words;
    std::vector<double> ms;
    int failures = 0;

    double median() const {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
    double minimum() const { return *std::min_element(ms.begin(), ms.end()); }
};

// Runs `command` to its end, its output thrown away; the wall time from the spawn to the
// parent learning of its end.
void runOnce(Command& command) {
    std::vector<char*> argv;
    for (std::string& word : command.words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const double start = nowMs();
    pid_t pid = 0;
    int status = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) != pid) {
        status = -1;
    }
    const double took = nowMs() - start;
    posix_spawn_file_actions_destroy(&actions);
    if (status != 0) {
        ++command.failures;
        return;
    }
    command.ms.push_back(took);
}

int usage() {
    std::fprintf(stderr, "usage: oneread_bench [--runs N] [--at-once PTY] PTY [-- COMMAND ...]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 100;
    std::string atOnce;
    std::string pty;
    std::vector<std::string> other;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (word == "--at-once" && i + 1 < argc) {
            atOnce = argv[++i];
        } else if (word == "--") {
            other.assign(argv + i + 1, argv + argc);
            break;
        } else if (pty.empty() && word.rfind("-", 0) != 0) {
            pty = word;
        } else {
            return usage();
        }
    }
    if (pty.empty()) {
        return usage();
    }
    const std::string cli = LAMPBENCH_CLI;
    std::vector<Command> commands;
    commands.push_back({"lampbench-cli read D100", {cli, "--port", pty, "read", "D100"}, {}});
    commands.push_back({"lampbench-cli --version", {cli, "--version"}, {}});
    commands.push_back({"/bin/true", {"/bin/true"}, {}});
    if (!atOnce.empty()) {
        commands.push_back(
            {"read D100, answered at once", {cli, "--port", atOnce, "read", "D100"}, {}});
    }
    if (!other.empty()) {
        std::string name;
        for (const std::string& word : other) {
            name += (name.empty() ? "" : " ") + word.substr(word.rfind('/') + 1);
        }
        other.push_back(pty);
        commands.push_back({name, other, {}});
    }
    for (int i = 0; i < runs; ++i) {
        for (Command& command : commands) {
            runOnce(command);
        }
    }
    std::printf("%d runs of each, interleaved; wall time from the spawn to the end\n", runs);
    for (const Command& command : commands) {
        if (command.ms.empty()) {
            std::printf("%-36s failed every run\n", command.name.c_str());
            continue;
        }
        std::printf("%-36s median %7.2f ms  min %7.2f ms  failures %d\n", command.name.c_str(),
                    command.median(), command.minimum(), command.failures);
    }
    const Command& read = commands.front();
    if (!read.ms.empty()) {
        std::printf("one read / line time: %.2f / %.2f ms = %.3f (goal %.2f)\n", read.median(),
                    kLineMs, read.median() / kLineMs, kGoal);
        if (!other.empty() && !commands.back().ms.empty()) {
            const Command& theirs = commands.back();
            std::printf("other one read / line time: %.2f / %.2f ms = %.3f; lampbench-cli / "
                        "other = %.3f\n",
                        theirs.median(), kLineMs, theirs.median() / kLineMs,
                        read.median() / theirs.median());
        }
    }
    return 0;
}
