// SPDX-License-Identifier: MIT
#include "bridge/modbus/ModbusGateway.h"

#include "bridge/LinePoller.h"
#include "bridge/modbus/ModbusException.h"
#include "bridge/modbus/ModbusMap.h"
#include "link/ByteCommands.h"

#include <QMetaObject>
#include <algorithm>
#include <future>
#include <modbus/modbus.h>

namespace {

Outcome lostLine() {
    Outcome outcome;
    outcome.kind = Outcome::Kind::Lost;
    return outcome;
}

ModbusAnswer exception(int code) {
    ModbusAnswer answer;
    answer.exception = code;
    return answer;
}

// The byte at `at` of `hex`, two hex digits a byte.
int byteIn(const std::string& hex, std::size_t at) {
    return std::stoi(hex.substr(2 * at, 2), nullptr, 16);
}

// The values of `cells` in `image`, for `table`; nothing when a byte of them is not there.
std::optional<ModbusAnswer> valuesIn(const MemoryImage& image, ModbusTable table,
                                     const std::vector<ModbusCell>& cells) {
    ModbusAnswer answer;
    for (const ModbusCell& cell : cells) {
        const auto data = image.bytesOf(cell.span);
        if (!data) {
            return std::nullopt;
        }
        if (holdsBits(table)) {
            answer.bits.push_back(static_cast<std::uint8_t>(byteIn(*data, 0) >> cell.bit & 1));
        } else {
            answer.registers.push_back(
                static_cast<std::uint16_t>(byteIn(*data, 1) << 8 | byteIn(*data, 0)));
        }
    }
    return answer;
}

bool isStale(const ModbusImage& image, int periodMs) {
    return std::chrono::steady_clock::now() - image.readAt() >
           std::chrono::milliseconds(2 * periodMs);
}

} // namespace

void ModbusGateway::addLine(const LineConfig& config, LinePoller* poller) {
    auto line = std::make_unique<Line>();
    line->config = config;
    line->poller = poller;
    line->coverage = modbusCoverage(config.points);
    line->image = std::make_shared<const ModbusImage>(line->coverage);
    Line* at = line.get();
    // On the poller's own thread, so that no other thread's load delays a reading.
    QObject::connect(
        poller, &LinePoller::read, poller,
        [at](const LineReading& reading) {
            at->image = std::make_shared<const ModbusImage>(
                at->coverage, reading.online, reading.data, std::chrono::steady_clock::now());
        },
        Qt::DirectConnection);
    if (config.unit > 0 && config.unit < static_cast<int>(m_units.size())) {
        m_units[static_cast<std::size_t>(config.unit)] = at;
    }
    m_lines.push_back(std::move(line));
}

std::vector<int> ModbusGateway::units() const {
    std::vector<int> units;
    for (const auto& line : m_lines) {
        units.push_back(line->config.unit);
    }
    std::sort(units.begin(), units.end());
    return units;
}

ModbusAnswer ModbusGateway::serve(const ModbusRequest& request) {
    if (request.exception) {
        return exception(request.exception);
    }
    if (m_stopping) {
        return exception(MODBUS_EXCEPTION_GATEWAY_TARGET);
    }
    Line* line = m_units[static_cast<std::size_t>(request.unit & 0xFF)];
    if (!line) {
        return exception(MODBUS_EXCEPTION_GATEWAY_PATH);
    }
    switch (request.function) {
    case 5:
    case 15:
        return writeBits(*line, request);
    case 6:
    case 16:
        return writeRegisters(*line, request);
    case 23: {
        // The write first, then the read, as the protocol has it.
        ModbusRequest write = request;
        write.address = request.writeAddress;
        write.count = static_cast<int>(request.registers.size());
        if (const ModbusAnswer written = writeRegisters(*line, write); written.exception) {
            return written;
        }
        ModbusAnswer answer = read(*line, request);
        if (answer.from) {
            // The write's values go into the answer's table: it is the client's, not the round's.
            answer.registers = answer.from->registersAt(request.address, request.count);
            answer.from.reset();
        }
        return answer;
    }
    default:
        return read(*line, request);
    }
}

ModbusAnswer ModbusGateway::read(Line& line, const ModbusRequest& request) {
    const ModbusTable table = tableOf(request.function);
    std::shared_ptr<const ModbusImage> image = line.image.load();
    const ModbusImage::Cover cover = image->cover(table, request.address, request.count);
    // The usual case: every address polled, read in a round that is recent.
    if (cover == ModbusImage::Cover::Whole && image->isOnline() &&
        !isStale(*image, line.config.periodMs)) {
        ModbusAnswer answer;
        answer.from = std::move(image);
        return answer;
    }
    const auto cells = modbusCells(table, request.address, request.count);
    if (!cells) {
        return exception(MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
    }
    if (image->isRead() && !image->isOnline()) {
        return exception(MODBUS_EXCEPTION_GATEWAY_TARGET);
    }
    if (cover != ModbusImage::Cover::Partly) {
        if (!image->isRead() || isStale(*image, line.config.periodMs)) {
            return exception(MODBUS_EXCEPTION_GATEWAY_TARGET);
        }
        // A device the controller refused in the round is one it does not have.
        return exception(MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
    }
    return readOnDemand(line, table, *cells);
}

ModbusAnswer ModbusGateway::readOnDemand(Line& line, ModbusTable table,
                                         const std::vector<ModbusCell>& cells) {
    std::vector<Span> spans;
    for (const ModbusCell& cell : cells) {
        spans.push_back(cell.span);
    }
    const std::vector<Span> plan = planReads(spans);
    {
        const std::lock_guard lock(line.demand);
        const qint64 now = steadyMs();
        if (now - line.windowStart >= line.config.periodMs) {
            line.windowStart = now;
            line.demandUsedMs = 0;
        }
        // Waiting in the line's queue would delay its next round, and the client gains
        // nothing from an answer after its own time-out: busy, at once.
        const double expected = line.demandMsPerFrame * static_cast<double>(plan.size());
        if (line.demandBusy || line.demandUsedMs + expected > kDemandShare * line.config.periodMs) {
            return exception(MODBUS_EXCEPTION_SLAVE_OR_SERVER_BUSY);
        }
        line.demandBusy = true;
    }
    auto took = std::make_shared<std::atomic<double>>(0.0); // ms on the line
    const auto [outcome, read] = onLine(line, [plan, took](MSComm& port, MemoryImage& into) {
        const auto start = std::chrono::steady_clock::now();
        const Outcome outcome = readPlan(port, plan, into);
        *took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
        return outcome;
    });
    {
        const std::lock_guard lock(line.demand);
        line.demandBusy = false;
        line.demandUsedMs += *took;
        if (outcome.ok() && !plan.empty()) {
            line.demandMsPerFrame = *took / static_cast<double>(plan.size());
        }
    }
    if (const int code = readException(outcome)) {
        return exception(code);
    }
    return valuesIn(read, table, cells).value_or(exception(MODBUS_EXCEPTION_GATEWAY_TARGET));
}

ModbusAnswer ModbusGateway::writeBits(Line& line, const ModbusRequest& request) {
    const auto cells = modbusCells(ModbusTable::Coils, request.address, request.count);
    if (!cells) {
        return exception(MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
    }
    std::vector<std::pair<std::string, bool>> forces;
    for (std::size_t i = 0; i < cells->size(); ++i) {
        const ModbusCell& cell = (*cells)[i];
        const auto& writables = line.config.writables;
        const auto writable =
            std::find_if(writables.begin(), writables.end(), [&](const Writable& w) {
                return w.isBit() && w.bit == cell.bit && w.span == cell.span;
            });
        if (writable == writables.end()) {
            return exception(MODBUS_EXCEPTION_ILLEGAL_FUNCTION);
        }
        forces.emplace_back(writable->forceAddress, request.bits[i] != 0);
    }
    // The controller forces one bit a command, and answers each with one ACK.
    const auto [outcome, image] = onLine(line, [forces](MSComm& port, MemoryImage&) {
        Outcome last;
        for (const auto& [address, on] : forces) {
            last = forceBit(port, address, on);
            if (!last.ok()) {
                break;
            }
        }
        return last;
    });
    return exception(writeException(outcome));
}

ModbusAnswer ModbusGateway::writeRegisters(Line& line, const ModbusRequest& request) {
    const auto cells = modbusCells(ModbusTable::HoldingRegisters, request.address, request.count);
    if (!cells) {
        return exception(MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
    }
    // Runs of registers that lie next to each other in one row of the map, each written in
    // as few frames as it takes.
    std::vector<std::pair<Span, std::string>> runs;
    static const char kHex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < cells->size(); ++i) {
        const ModbusCell& reg = (*cells)[i];
        const auto& writables = line.config.writables;
        if (std::none_of(writables.begin(), writables.end(), [&](const Writable& w) {
                return !w.isBit() && reg.span.extended == w.span.extended &&
                       reg.span.address >= w.span.address && reg.span.end() <= w.span.end();
            })) {
            return exception(MODBUS_EXCEPTION_ILLEGAL_FUNCTION);
        }
        // A 32-bit counter is written whole, or its value would be half old, half new.
        const auto halves = std::count_if(cells->begin(), cells->end(), [&](const ModbusCell& r) {
            return r.whole == reg.whole;
        });
        if (halves * 2 != reg.whole.bytes) {
            return exception(MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
        }
        const std::uint16_t value = request.registers[i];
        const std::string bytes = {kHex[value >> 4 & 0xF], kHex[value & 0xF],
                                   kHex[value >> 12 & 0xF], kHex[value >> 8 & 0xF]};
        if (!runs.empty() && runs.back().first.extended == reg.span.extended &&
            runs.back().first.end() == reg.span.address) {
            runs.back().first.bytes += 2;
            runs.back().second += bytes;
        } else {
            runs.emplace_back(reg.span, bytes);
        }
    }
    const auto [outcome, image] = onLine(line, [runs](MSComm& port, MemoryImage&) {
        Outcome last;
        for (const auto& [span, data] : runs) {
            last = writeSpan(port, span, data);
            if (!last.ok()) {
                break;
            }
        }
        return last;
    });
    return exception(writeException(outcome));
}

std::pair<Outcome, MemoryImage> ModbusGateway::onLine(Line& line, Work work) {
    using Result = std::pair<Outcome, MemoryImage>;
    auto promise = std::make_shared<std::promise<Result>>();
    std::future<Result> result = promise->get_future();
    LinePoller* poller = line.poller;
    const qint64 arrived = steadyMs();
    if (!poller->notNow(arrived).isEmpty()) {
        // A line that does not answer is answered for at once, not after the round's read
        // that checks whether it is back.
        return {lostLine(), MemoryImage()};
    }
    QMetaObject::invokeMethod(
        poller,
        [poller, promise, work, arrived] {
            poller->runQueued(arrived, [&](MSComm* port) {
                MemoryImage image;
                Outcome outcome = port ? work(*port, image) : lostLine();
                promise->set_value({outcome, image});
                return outcome;
            });
        },
        Qt::QueuedConnection);
    while (result.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        if (m_stopping) {
            return {lostLine(), MemoryImage()};
        }
    }
    try {
        return result.get();
    } catch (const std::future_error&) {
        // The poller went before it came to the work.
        return {lostLine(), MemoryImage()};
    }
}
