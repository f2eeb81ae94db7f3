// SPDX-License-Identifier: MIT
#include "link/WordDevices.h"

#include "link/Ascii.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

struct MapRow {
    char letter;
    std::uint32_t first;
    std::uint32_t last;
    bool extended;
    std::uint32_t base; // the address of `first`
    int bytes;
};

constexpr MapRow kMap[] = {
    {'D', 0, 511, false, 0x1000, 2},     {'D', 512, 7999, true, 0x4000 + 2 * 512, 2},
    {'D', 8000, 8255, false, 0x0E00, 2}, {'D', 8256, 8511, true, 0x8000 + 2 * 256, 2},
    {'T', 0, 255, false, 0x0800, 2},     {'C', 0, 199, false, 0x0A00, 2},
    {'C', 200, 255, false, 0x0C00, 4},
};

const MapRow* rowOf(char letter, std::uint32_t number) {
    for (const MapRow& row : kMap) {
        if (row.letter == letter && number >= row.first && number <= row.last) {
            return &row;
        }
    }
    return nullptr;
}

WordDevice deviceIn(const MapRow& row, std::uint32_t number) {
    WordDevice device;
    device.letter = row.letter;
    device.number = number;
    device.extended = row.extended;
    device.address = row.base + static_cast<std::uint32_t>(row.bytes) * (number - row.first);
    device.bytes = row.bytes;
    return device;
}

std::optional<int> typeBytes(ValueType type, const WordDevice& device);

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string littleEndianHex(std::uint64_t value, int bytes) {
    std::string data;
    for (int i = 0; i < bytes; ++i) {
        const auto byte = static_cast<unsigned>((value >> (8 * i)) & 0xFF);
        data += kHexDigits[byte >> 4];
        data += kHexDigits[byte & 0x0F];
    }
    return data;
}

std::optional<std::uint64_t> fromLittleEndianHex(const std::string& data) {
    if (data.empty() || data.size() % 2 != 0 || data.size() > 16) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < data.size(); i += 2) {
        std::uint64_t byte = 0;
        const auto [end, error] = std::from_chars(data.data() + i, data.data() + i + 2, byte, 16);
        if (error != std::errc() || end != data.data() + i + 2) {
            return std::nullopt;
        }
        value |= byte << (4 * i);
    }
    return value;
}

std::optional<std::int64_t> integerOf(const std::string& text) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* first = text.data() + (hex ? 2 : 0);
    const char* last = text.data() + text.size();
    if (first == last || (!hex && *first == '+')) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
    if (error != std::errc() || end != last || (hex && text.find('-') != std::string::npos)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string WordDevice::name() const {
    return std::string(1, letter) + std::to_string(number);
}

std::optional<WordDevice> findWordDevice(const std::string& name) {
    std::string upper = upperAscii(name);
    if (upper.size() >= 2 && (upper.rfind("TN", 0) == 0 || upper.rfind("CN", 0) == 0)) {
        upper.erase(1, 1);
    }
    if (upper.size() < 2 || upper.size() > 12) {
        return std::nullopt;
    }
    std::uint32_t number = 0;
    for (std::size_t i = 1; i < upper.size(); ++i) {
        if (upper[i] < '0' || upper[i] > '9' || number > 100000) {
            return std::nullopt;
        }
        number = number * 10 + static_cast<std::uint32_t>(upper[i] - '0');
    }
    const MapRow* row = rowOf(upper[0], number);
    if (!row) {
        return std::nullopt;
    }
    return deviceIn(*row, number);
}

std::optional<WordDevice> wordDeviceAfter(const WordDevice& first, std::uint32_t offset) {
    const MapRow* row = rowOf(first.letter, first.number);
    if (!row || first.number + offset > row->last) {
        return std::nullopt;
    }
    return deviceIn(*row, first.number + offset);
}

namespace {

struct NamedType {
    ValueType type;
    const char* name;
};

constexpr NamedType kTypes[] = {
    {ValueType::Int16, "int16"},   {ValueType::UInt16, "uint16"}, {ValueType::Int32, "int32"},
    {ValueType::UInt32, "uint32"}, {ValueType::Float, "float"},   {ValueType::Hex, "hex"},
};

} // namespace

std::optional<ValueType> valueTypeNamed(const std::string& name) {
    for (const auto& named : kTypes) {
        if (name == named.name) {
            return named.type;
        }
    }
    return std::nullopt;
}

const char* valueTypeName(ValueType type) {
    for (const auto& named : kTypes) {
        if (named.type == type) {
            return named.name;
        }
    }
    return "?";
}

ValueType defaultValueType(const WordDevice& device) {
    return device.bytes == 4 ? ValueType::Int32 : ValueType::Int16;
}

std::optional<int> valueBytes(ValueType type, const WordDevice& device) {
    const auto bytes = typeBytes(type, device);
    // A 32-bit value over the last device of a row would take the first of the next row.
    if (!bytes || !wordDeviceAfter(device, static_cast<std::uint32_t>(*bytes / device.bytes - 1))) {
        return std::nullopt;
    }
    return bytes;
}

namespace {

std::optional<int> typeBytes(ValueType type, const WordDevice& device) {
    switch (type) {
    case ValueType::Int16:
    case ValueType::UInt16:
        if (device.bytes != 2) {
            return std::nullopt;
        }
        return 2;
    case ValueType::Int32:
    case ValueType::UInt32:
    case ValueType::Float:
        return 4;
    case ValueType::Hex:
        return device.bytes;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> encodeValue(const std::string& text, ValueType type, int bytes) {
    if (type == ValueType::Float) {
        if (bytes != 4 || text.empty()) {
            return std::nullopt;
        }
        float value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
            return std::nullopt;
        }
        std::uint32_t raw = 0;
        std::memcpy(&raw, &value, sizeof raw);
        return littleEndianHex(raw, 4);
    }
    // A hex value is written as it is read and shown: its digits, with or without 0x.
    const bool bareHex = type == ValueType::Hex &&
                         !(text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'));
    const auto value = integerOf(bareHex ? "0x" + text : text);
    if (!value) {
        return std::nullopt;
    }
    const bool hexText = bareHex || (text.size() > 2 && (text[1] == 'x' || text[1] == 'X'));
    std::int64_t low = 0;
    std::int64_t high = 0;
    switch (type) {
    case ValueType::Int16:
        low = std::numeric_limits<std::int16_t>::min();
        high = std::numeric_limits<std::int16_t>::max();
        break;
    case ValueType::Int32:
        low = std::numeric_limits<std::int32_t>::min();
        high = std::numeric_limits<std::int32_t>::max();
        break;
    case ValueType::UInt16:
        high = 0xFFFF;
        break;
    case ValueType::UInt32:
        high = 0xFFFFFFFFLL;
        break;
    case ValueType::Hex:
        high = bytes == 4 ? 0xFFFFFFFFLL : 0xFFFF;
        break;
    case ValueType::Float:
        break;
    }
    // 0x8000 is a bit pattern, not a number: hex text fills the device's bits.
    if (hexText && bytes == 2 && type == ValueType::Int16) {
        high = 0xFFFF;
    }
    if (hexText && bytes == 4 && type == ValueType::Int32) {
        high = 0xFFFFFFFFLL;
    }
    if (*value < low || *value > high) {
        return std::nullopt;
    }
    return littleEndianHex(static_cast<std::uint64_t>(*value), bytes);
}

std::string formatValue(const std::string& data, ValueType type) {
    const auto raw = fromLittleEndianHex(data);
    if (!raw) {
        return std::string();
    }
    switch (type) {
    case ValueType::Int16:
        return std::to_string(static_cast<std::int16_t>(*raw));
    case ValueType::UInt16:
        return std::to_string(static_cast<std::uint16_t>(*raw));
    case ValueType::Int32:
        return std::to_string(static_cast<std::int32_t>(*raw));
    case ValueType::UInt32:
        return std::to_string(static_cast<std::uint32_t>(*raw));
    case ValueType::Float: {
        const auto bits = static_cast<std::uint32_t>(*raw);
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        char text[32];
        const auto [end, error] = std::to_chars(text, text + sizeof text, value);
        return error == std::errc() ? std::string(text, end) : std::string();
    }
    case ValueType::Hex:
        return bigEndianHex(data);
    }
    return std::string();
}

std::string bigEndianHex(const std::string& data) {
    std::string hex;
    for (std::size_t i = data.size(); i >= 2; i -= 2) {
        hex += data.substr(i - 2, 2);
    }
    return hex;
}
