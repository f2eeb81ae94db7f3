// SPDX-License-Identifier: MIT
#include "bridge/ModbusGateway.h"

#include "bridge/LinePoller.h"
#include "bridge/ModbusException.h"
#include "bridge/ModbusMap.h"
#include "link/ByteCommands.h"

#include <QMetaObject>
#include <future>
#include <modbus/modbus.h>

namespace {

bool within(const Span& part, const Span& whole) {
    return part.extended == whole.extended && part.address >= whole.address &&
           part.end() <= whole.end();
}

int byteIn(const std::string& hex, std::size_t at) {
    return std::stoi(hex.substr(2 * at, 2), nullptr, 16);
}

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

// The values of `devices` in `image`; nothing when a byte of them is not there.
std::optional<ModbusAnswer> valuesIn(const MemoryImage& image, const ModbusDevices& devices) {
    ModbusAnswer answer;
    for (const Point& bit : devices.bits) {
        const auto data = image.bytesOf(bit.span);
        if (!data) {
            return std::nullopt;
        }
        answer.bits.push_back(static_cast<std::uint8_t>(byteIn(*data, 0) >> bit.bit & 1));
    }
    for (const ModbusRegister& reg : devices.registers) {
        const auto data = image.bytesOf(reg.span);
        if (!data) {
            return std::nullopt;
        }
        answer.registers.push_back(
            static_cast<std::uint16_t>(byteIn(*data, 1) << 8 | byteIn(*data, 0)));
    }
    return answer;
}

std::vector<Span> spansOf(const ModbusDevices& devices) {
    std::vector<Span> spans;
    for (const Point& bit : devices.bits) {
        spans.push_back(bit.span);
    }
    for (const ModbusRegister& reg : devices.registers) {
        spans.push_back(reg.span);
    }
    return spans;
}

} // namespace

void ModbusGateway::addLine(const LineConfig& config, LinePoller* poller) {
    auto line = std::make_unique<Line>();
    line->config = config;
    line->poller = poller;
    Line* at = line.get();
    // On the poller's own thread, so that no other thread's load delays a reading.
    QObject::connect(
        poller, &LinePoller::read, poller,
        [this, at](const LineReading& reading) { onRead(*at, reading); }, Qt::DirectConnection);
    m_lines.push_back(std::move(line));
}

void ModbusGateway::onRead(Line& line, const LineReading& reading) {
    MemoryImage image;
    for (qsizetype i = 0; i < line.config.points.size() && i < reading.data.size(); ++i) {
        if (!reading.data[i].isEmpty()) {
            image.put(line.config.points[i].span, reading.data[i].toStdString());
        }
    }
    const std::lock_guard lock(line.mutex);
    line.read = true;
    line.online = reading.online;
    line.polled = std::move(image);
    line.readAt = std::chrono::steady_clock::now();
}

ModbusAnswer ModbusGateway::serve(const ModbusRequest& request) {
    if (request.exception) {
        return exception(request.exception);
    }
    if (m_stopping) {
        return exception(MODBUS_EXCEPTION_GATEWAY_TARGET);
    }
    const auto line = std::find_if(m_lines.begin(), m_lines.end(),
                                   [&](const auto& l) { return l->config.unit == request.unit; });
    if (line == m_lines.end()) {
        return exception(MODBUS_EXCEPTION_GATEWAY_PATH);
    }
    switch (request.function) {
    case 5:
    case 15:
        return writeBits(**line, request);
    case 6:
    case 16:
        return writeRegisters(**line, request);
    case 23: {
        // The write first, then the read, as the protocol has it.
        ModbusRequest write = request;
        write.address = request.writeAddress;
        write.count = static_cast<int>(request.registers.size());
        if (const ModbusAnswer written = writeRegisters(**line, write); written.exception) {
            return written;
        }
        return read(**line, request);
    }
    default:
        return read(**line, request);
    }
}

ModbusAnswer ModbusGateway::read(Line& line, const ModbusRequest& request) {
    const auto devices = modbusDevices(tableOf(request.function), request.address, request.count);
    if (!devices) {
        return exception(MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
    }
    const std::vector<Span> spans = spansOf(*devices);
    const bool polled = std::all_of(spans.begin(), spans.end(), [&](const Span& span) {
        return std::any_of(line.config.points.begin(), line.config.points.end(),
                           [&](const Point& point) { return within(span, point.span); });
    });
    {
        const std::lock_guard lock(line.mutex);
        if (line.read && !line.online) {
            return exception(MODBUS_EXCEPTION_GATEWAY_TARGET);
        }
        if (polled) {
            const auto age = std::chrono::steady_clock::now() - line.readAt;
            if (!line.read || age > std::chrono::milliseconds(2 * line.config.periodMs)) {
                return exception(MODBUS_EXCEPTION_GATEWAY_TARGET);
            }
            // A device the controller refused in the round is one it does not have.
            return valuesIn(line.polled, *devices)
                .value_or(exception(MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS));
        }
    }
    const std::vector<Span> plan = planReads(spans);
    const auto [outcome, image] = onLine(
        line, [plan](MSComm& port, MemoryImage& into) { return readPlan(port, plan, into); });
    if (const int code = readException(outcome)) {
        return exception(code);
    }
    return valuesIn(image, *devices).value_or(exception(MODBUS_EXCEPTION_GATEWAY_TARGET));
}

ModbusAnswer ModbusGateway::writeBits(Line& line, const ModbusRequest& request) {
    const auto devices = modbusDevices(ModbusTable::Coils, request.address, request.count);
    if (!devices) {
        return exception(MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
    }
    std::vector<std::pair<std::string, bool>> forces;
    for (qsizetype i = 0; i < devices->bits.size(); ++i) {
        const Point& bit = devices->bits[i];
        const auto& writables = line.config.writables;
        if (std::none_of(writables.begin(), writables.end(),
                         [&](const Writable& w) { return w.name == bit.name; })) {
            return exception(MODBUS_EXCEPTION_ILLEGAL_FUNCTION);
        }
        forces.emplace_back(bit.forceAddress, request.bits[static_cast<std::size_t>(i)] != 0);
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
    const auto devices =
        modbusDevices(ModbusTable::HoldingRegisters, request.address, request.count);
    if (!devices) {
        return exception(MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
    }
    // Runs of registers that lie next to each other in one row of the map, each written in
    // as few frames as it takes.
    std::vector<std::pair<Span, std::string>> runs;
    static const char kHex[] = "0123456789ABCDEF";
    for (qsizetype i = 0; i < devices->registers.size(); ++i) {
        const ModbusRegister& reg = devices->registers[i];
        const auto& writables = line.config.writables;
        if (std::none_of(writables.begin(), writables.end(), [&](const Writable& w) {
                return !w.isBit() && within(reg.span, w.span);
            })) {
            return exception(MODBUS_EXCEPTION_ILLEGAL_FUNCTION);
        }
        // A 32-bit counter is written whole, or its value would be half old, half new.
        const bool whole = std::all_of(devices->registers.begin(), devices->registers.end(),
                                       [&](const ModbusRegister& r) {
                                           return r.device != reg.device || r.whole == reg.whole;
                                       });
        const auto halves =
            std::count_if(devices->registers.begin(), devices->registers.end(),
                          [&](const ModbusRegister& r) { return r.device == reg.device; });
        if (!whole || halves * 2 != reg.whole.bytes) {
            return exception(MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
        }
        const std::uint16_t value = request.registers[static_cast<std::size_t>(i)];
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
