// SPDX-License-Identifier: MIT
#include "simulator/VirtualController.h"

#include "simulator/Codes.h"
#include "simulator/Responder.h"
#include "simulator/Scan.h"

#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <unistd.h>

namespace simulator {

namespace {

bool replaceLink(const std::string& target, const std::string& path) {
    const std::string fresh = path + ".new";
    ::unlink(fresh.c_str());
    return ::symlink(target.c_str(), fresh.c_str()) == 0 &&
           std::rename(fresh.c_str(), path.c_str()) == 0;
}

// Hex digits for longer than a client's read budget, at the line's pace.
std::string hexStream() {
    const auto count =
        static_cast<std::size_t>(VirtualController::kLateDelay / VirtualController::kCharTime);
    std::string stream;
    for (std::size_t i = 0; i < count; ++i) {
        stream += "0123456789ABCDEF"[i % 16];
    }
    return stream;
}

bool isReadReply(const std::string& reply) {
    return reply.size() >= 4 && reply.front() == kStx;
}

// Rewrites the data of a read answer and gives it the checksum that fits the new data, so
// that only the data itself is wrong.
std::string withData(const std::string& reply, char (*change)(char)) {
    std::string data = reply.substr(1, reply.size() - 4);
    for (char& c : data) {
        c = change(c);
    }
    data += kEtx;
    return kStx + data + checksumOf(data);
}

} // namespace

VirtualController::VirtualController()
    : m_pty(Pty::open()) {
    if (!m_pty) {
        throw std::runtime_error("no pseudo-terminal available");
    }
    scanLocked();
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0) {
        throw std::runtime_error("no eventfd available");
    }
    m_slaveName = m_pty->slaveName();
    m_thread = std::thread([this] { run(); });
}

VirtualController::~VirtualController() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    const std::uint64_t one = 1;
    (void)!::write(m_wakeFd, &one, sizeof one);
    m_thread.join();
    ::close(m_wakeFd);
    if (!m_linkPath.empty()) {
        ::unlink(m_linkPath.c_str());
    }
}

std::string VirtualController::devicePath() const {
    std::lock_guard lock(m_mutex);
    return m_linkPath.empty() ? m_slaveName : m_linkPath;
}

bool VirtualController::linkAt(const std::string& path) {
    std::lock_guard lock(m_mutex);
    if (!replaceLink(m_slaveName, path)) {
        return false;
    }
    m_linkPath = path;
    return true;
}

void VirtualController::setLineTiming(bool on) {
    std::lock_guard lock(m_mutex);
    m_lineTiming = on;
}

void VirtualController::setAnswerDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(m_mutex);
    m_answerDelay = delay;
}

void VirtualController::injectFault(Fault fault, int times, int after) {
    std::lock_guard lock(m_mutex);
    m_fault = times == 0 ? Fault::None : fault;
    m_faultTimes = times;
    m_faultAfter = after;
}

void VirtualController::setRunning(bool running) {
    std::lock_guard lock(m_mutex);
    m_running = running;
    scanLocked();
}

void VirtualController::scanLocked() {
    // A controller's first scan is over long before a client's first frame has arrived, so
    // no client ever sees M8002 on: the scan starts one scan before the controller does.
    const auto since =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - m_started);
    applyScan(m_memory, {m_running, since + kShortScan});
}

void VirtualController::setModel(Model model) {
    std::lock_guard lock(m_mutex);
    m_model = model;
}

void VirtualController::setBaud(int baud) {
    std::lock_guard lock(m_mutex);
    m_baud = baud;
}

void VirtualController::poke(bool extended, std::size_t address, const std::string& hexData) {
    std::lock_guard lock(m_mutex);
    for (std::size_t i = 0; i + 1 < hexData.size(); i += 2) {
        const auto value = static_cast<std::uint8_t>(std::stoul(hexData.substr(i, 2), nullptr, 16));
        const std::size_t at = address + i / 2;
        if (extended) {
            extendedByte(m_memory, m_extended, at) = value;
        } else {
            m_memory.at(at) = value;
        }
    }
}

std::string VirtualController::peek(bool extended, std::size_t address, std::size_t count) const {
    std::lock_guard lock(m_mutex);
    std::string hex;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t value =
            extended ? extendedByte(m_memory, m_extended, address + i) : m_memory.at(address + i);
        hex += "0123456789ABCDEF"[value >> 4];
        hex += "0123456789ABCDEF"[value & 0x0F];
    }
    return hex;
}

bool VirtualController::clientAtOurSpeed() const {
    const int client = m_pty->clientBaud();
    std::lock_guard lock(m_mutex);
    return client == 0 || client == m_baud;
}

std::uint8_t VirtualController::byte(std::size_t address) const {
    std::lock_guard lock(m_mutex);
    return m_memory.at(address);
}

void VirtualController::setByte(std::size_t address, std::uint8_t value) {
    std::lock_guard lock(m_mutex);
    m_memory.at(address) = value;
}

bool VirtualController::bit(std::size_t bit) const {
    std::lock_guard lock(m_mutex);
    return bitOf(m_memory, bit);
}

void VirtualController::setBit(std::size_t bit, bool on) {
    std::lock_guard lock(m_mutex);
    setBitOf(m_memory, bit, on);
}

Memory VirtualController::memory() const {
    std::lock_guard lock(m_mutex);
    return m_memory;
}

std::string VirtualController::takeReceived() {
    std::lock_guard lock(m_mutex);
    std::string taken;
    taken.swap(m_received);
    return taken;
}

void VirtualController::waitIdle() {
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return !m_busy || m_stopping; });
}

bool VirtualController::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_wake.wait_for(lock, timeout, [&] { return m_requests >= count || m_stopping; }) &&
           m_requests >= count;
}

std::size_t VirtualController::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void VirtualController::run() {
    char buffer[256];
    while (true) {
        pollfd fds[2] = {{m_pty->master(), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) {
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping) {
                return;
            }
        }
        if (!(fds[0].revents & POLLIN)) {
            // A master in error reports it on every poll: wait instead of spinning on it.
            if (fds[0].revents != 0 && !sleepUntil(Clock::now() + std::chrono::milliseconds(10))) {
                return;
            }
            continue;
        }
        const ssize_t got = ::read(m_pty->master(), buffer, sizeof buffer);
        if (got <= 0) {
            continue;
        }
        const auto arrival = Clock::now();
        {
            std::lock_guard lock(m_mutex);
            m_received.append(buffer, static_cast<std::size_t>(got));
            // Only the latest characters are kept: a controller serving for days must not
            // grow with every exchange.
            if (m_received.size() > kReceivedKept) {
                m_received.erase(0, m_received.size() - kReceivedKept);
            }
        }
        for (ssize_t i = 0; i < got; ++i) {
            if (const auto request = m_parser.feed(buffer[i])) {
                {
                    std::lock_guard lock(m_mutex);
                    ++m_requests;
                }
                m_wake.notify_all();
                handle(*request, arrival);
            }
        }
    }
}

Fault VirtualController::takeFault() {
    std::lock_guard lock(m_mutex);
    if (m_faultAfter > 0) {
        --m_faultAfter;
        return Fault::None;
    }
    const Fault fault = m_fault;
    if (m_faultTimes > 0 && --m_faultTimes == 0) {
        m_fault = Fault::None;
    }
    return fault;
}

void VirtualController::handle(const Request& request, Clock::time_point arrival) {
    const Fault fault = request.kind == Request::Kind::Enquiry ? Fault::None : takeFault();
    if (fault == Fault::Silence) {
        return;
    }
    if (fault == Fault::HangUp) {
        hangUp();
        return;
    }
    if (!clientAtOurSpeed()) {
        return;
    }
    bool lineTiming;
    std::chrono::milliseconds delay;
    std::string reply;
    {
        std::lock_guard lock(m_mutex);
        m_busy = true;
        lineTiming = m_lineTiming || fault == Fault::Stream;
        delay =
            request.kind == Request::Kind::Enquiry ? std::chrono::milliseconds(0) : m_answerDelay;
        // A refused request is not carried out, nor one the controller babbles instead of.
        if (fault == Fault::Nak) {
            reply = std::string(1, kNak);
        } else if (fault == Fault::Stream) {
            reply = hexStream();
        } else {
            scanLocked();
            reply = answer(request, m_memory, m_model == Model::FX3U ? &m_extended : nullptr);
        }
    }
    reply = withFault(reply, fault);
    pace(reply, fault, firstCharacterAt(request, arrival, fault, lineTiming) + delay, lineTiming);
    {
        std::lock_guard lock(m_mutex);
        m_busy = false;
    }
    m_wake.notify_all();
}

std::string VirtualController::withFault(const std::string& reply, Fault fault) {
    switch (fault) {
    case Fault::LowercaseData:
        return isReadReply(reply)
                   ? withData(reply, [](char c) { return c >= 'A' && c <= 'F' ? char(c + 32) : c; })
                   : reply;
    case Fault::NonHexData:
        return isReadReply(reply) ? withData(reply, [](char) { return 'G'; }) : reply;
    case Fault::Trailing:
        // Noise holds no STX, ACK or NAK: nothing a client could take for an answer.
        return reply + "\r\nXY";
    case Fault::Noise:
        return "\r\n7F\x03" + reply;
    case Fault::BadChecksum:
        if (!isReadReply(reply)) {
            return reply;
        }
        {
            // The first data character changes; the checksum stays that of the true data.
            std::string spoilt = reply;
            spoilt[1] = spoilt[1] == 'F' ? '0' : 'F';
            return spoilt;
        }
    default:
        return reply;
    }
}

VirtualController::Clock::time_point VirtualController::firstCharacterAt(const Request& request,
                                                                         Clock::time_point arrival,
                                                                         Fault fault,
                                                                         bool lineTiming) {
    if (fault == Fault::Late) {
        return arrival + kLateDelay;
    }
    if (fault == Fault::Slow) {
        return arrival + kSlowDelay;
    }
    if (!lineTiming) {
        return arrival;
    }
    // The answer cannot start before the whole request has come over the line.
    const std::size_t requestChars =
        request.kind == Request::Kind::Frame ? request.body.size() + 4 : 1;
    return arrival + kCharTime * static_cast<long>(requestChars);
}

void VirtualController::pace(const std::string& reply, Fault fault, Clock::time_point start,
                             bool lineTiming) {
    // Split answers go out as their first character, the next two, then the rest; a paused
    // one as its first half and, after the pause, the rest.
    std::size_t pieces[3] = {reply.size(), 0, 0};
    if (fault == Fault::Split && reply.size() >= 3) {
        pieces[0] = 1;
        pieces[1] = 2;
        pieces[2] = reply.size() - 3;
    } else if (fault == Fault::Pause) {
        // A lone ACK or NAK comes wholly after the pause.
        pieces[0] = reply.size() / 2;
        pieces[1] = reply.size() - pieces[0];
    }
    const auto pause = fault == Fault::Pause ? kLateDelay : kSplitPause;
    std::size_t at = 0;
    auto when = start;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t piece = pieces[i];
        if (piece == 0) {
            continue;
        }
        if (i > 0) {
            when = std::max(when, Clock::now()) + pause;
        }
        if (!lineTiming) {
            if (!sleepUntil(when)) {
                return;
            }
            writeOut(reply.data() + at, piece);
        } else {
            for (std::size_t i = 0; i < piece; ++i) {
                if (!sleepUntil(when)) {
                    return;
                }
                writeOut(reply.data() + at + i, 1);
                when += kCharTime;
            }
        }
        at += piece;
    }
}

bool VirtualController::sleepUntil(Clock::time_point when) {
    std::unique_lock lock(m_mutex);
    return !m_wake.wait_until(lock, when, [this] { return m_stopping; });
}

void VirtualController::writeOut(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(m_pty->master(), data, size);
        if (put > 0) {
            data += put;
            size -= static_cast<std::size_t>(put);
            continue;
        }
        if (put < 0 && errno == EAGAIN) {
            // Nobody is reading: wait a little, then let the rest fall off the line.
            pollfd out{m_pty->master(), POLLOUT, 0};
            if (::poll(&out, 1, 100) > 0) {
                continue;
            }
        }
        return;
    }
}

void VirtualController::hangUp() {
    // The new line is in place, and the link points at it, before the old one drops, so a
    // client that opens the device again finds a working line.
    auto fresh = Pty::open();
    if (!fresh) {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_slaveName = fresh->slaveName();
        if (!m_linkPath.empty()) {
            replaceLink(m_slaveName, m_linkPath);
        }
    }
    m_pty = std::move(fresh);
    m_parser = RequestParser();
}

} // namespace simulator
