// SPDX-License-Identifier: MIT
#pragma once

#include "simulator/Fault.h"
#include "simulator/Memory.h"
#include "simulator/Pty.h"
#include "simulator/RequestParser.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace simulator {

// An FX controller's programming port on a pseudo-terminal of its own. It answers from a
// thread of its own, so that it keeps answering while a client blocks in an exchange.
// All members may be called from any thread.
class VirtualController {
public:
    // Opens the pseudo-terminal and starts answering. Throws std::runtime_error when no
    // pseudo-terminal can be had.
    VirtualController();
    // Stops answering, closes the pseudo-terminal and removes the link, if there is one.
    ~VirtualController();

    VirtualController(const VirtualController&) = delete;
    VirtualController& operator=(const VirtualController&) = delete;

    // The device a client opens: the link when one is made, else the pty's slave.
    std::string devicePath() const;
    // Makes a symbolic link at `path` to the pty, kept pointing at it across hang-ups.
    // Returns false when the link cannot be made.
    bool linkAt(const std::string& path);

    // With line timing on, no answer starts before a 9600-baud line with ten bits to a
    // character would have carried the request, and its characters leave at that pace.
    void setLineTiming(bool on);
    // Every answer starts this much later than it could: a controller behind a busy network.
    void setAnswerDelay(std::chrono::milliseconds delay);
    static constexpr std::chrono::nanoseconds kCharTime{1'000'000'000LL * 10 / 9600};
    static constexpr std::chrono::milliseconds kSlowDelay{1000};
    static constexpr std::chrono::milliseconds kLateDelay{3500};
    static constexpr std::chrono::milliseconds kSplitPause{5};

    // The `times` frames that follow the next `after` ones get `fault`; with a negative
    // `times`, every frame from then on does until the fault is cleared.
    void injectFault(Fault fault, int times = 1, int after = 0);
    void clearFault() { injectFault(Fault::None, 0); }

    // The model answers: fx2n (the default) refuses the extended commands E00 and E10 with
    // NAK, as a controller without them does; fx3u has them and the whole extended D range.
    enum class Model { FX2N, FX3U };
    void setModel(Model model);

    // A controller in RUN (the default) or in STOP: M8000 and the other flags its scan keeps
    // (simulator/Scan.h) are set as each request is answered.
    void setRunning(bool running);

    // The line speed served. A client whose pty is set to another speed gets no answer, as a
    // real line garbles a mismatch; one that set no speed at all is answered.
    void setBaud(int baud);

    // Bytes of the base space (0000-13FF) or of the extended one, as two hex digits each.
    void poke(bool extended, std::size_t address, const std::string& hexData);
    std::string peek(bool extended, std::size_t address, std::size_t count) const;

    std::uint8_t byte(std::size_t address) const;
    void setByte(std::size_t address, std::uint8_t value);
    bool bit(std::size_t bit) const;
    void setBit(std::size_t bit, bool on);
    Memory memory() const;

    // The characters the controller has received since the previous call, as they came:
    // the latest kReceivedKept of them.
    std::string takeReceived();
    static constexpr std::size_t kReceivedKept = 64 * 1024;
    // Returns once the controller is not busy answering a request (a late answer among them).
    void waitIdle();
    // Returns true once `count` requests in all have come since the controller started
    // (frames and ENQs, faulty ones among them); false when `timeout` passes first.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout);
    // The requests that have come since the controller started.
    std::size_t requests() const;

private:
    using Clock = std::chrono::steady_clock;
    void run();
    void handle(const Request& request, Clock::time_point arrival);
    Fault takeFault();
    // Brings the scan's flags and registers up to now; m_mutex is held.
    void scanLocked();
    void hangUp();
    // One step each: the fault's change to the answer, when the answer may start, and
    // sending it at the line's pace.
    static std::string withFault(const std::string& reply, Fault fault);
    static Clock::time_point firstCharacterAt(const Request& request, Clock::time_point arrival,
                                              Fault fault, bool lineTiming);

    void pace(const std::string& reply, Fault fault, Clock::time_point start, bool lineTiming);
    bool sleepUntil(Clock::time_point when);
    // Whether the client's side of the pty is at the speed served (or at none).
    bool clientAtOurSpeed() const;
    void writeOut(const char* data, std::size_t size);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    bool m_busy = false;
    std::size_t m_requests = 0;
    bool m_lineTiming = false;
    Fault m_fault = Fault::None;
    int m_faultTimes = 0;
    int m_faultAfter = 0;
    Memory m_memory{};
    ExtendedMemory m_extended{};
    Model m_model = Model::FX2N;
    bool m_running = true;
    Clock::time_point m_started = Clock::now();
    int m_baud = 9600;
    std::chrono::milliseconds m_answerDelay{0};
    std::string m_received;
    std::string m_slaveName;
    std::string m_linkPath;

    std::unique_ptr<Pty> m_pty; // replaced only by the answering thread, on a hang-up
    int m_wakeFd = -1;
    RequestParser m_parser;
    std::thread m_thread;
};

} // namespace simulator
