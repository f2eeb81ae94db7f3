// SPDX-License-Identifier: MIT
#include "platform/LineSettings.h"

#include <QString>
#include <QStringList>
#include <utility>

namespace {

template <typename T, std::size_t N>
std::optional<T> lookUp(const QString& text, const std::pair<const char*, T> (&table)[N]) {
    for (const auto& [name, value] : table) {
        if (text == QLatin1String(name)) {
            return value;
        }
    }
    return std::nullopt;
}

constexpr std::pair<const char*, Parity> kParities[] = {
    {"N", Parity::None}, {"E", Parity::Even},  {"O", Parity::Odd},
    {"M", Parity::Mark}, {"S", Parity::Space},
};

constexpr std::pair<const char*, StopBits> kStopBits[] = {
    {"1", StopBits::One},
    {"1.5", StopBits::OneAndHalf},
    {"2", StopBits::Two},
};

} // namespace

std::optional<LineSettings> parseLineSettings(const std::string& text) {
    const QStringList fields = QString::fromStdString(text).split(QLatin1Char(','));
    if (fields.size() != 4) {
        return std::nullopt;
    }
    bool baudOk = false;
    bool dataOk = false;
    const int baud = fields[0].trimmed().toInt(&baudOk);
    const int dataBits = fields[2].trimmed().toInt(&dataOk);
    const auto parity = lookUp(fields[1].trimmed().toUpper(), kParities);
    const auto stopBits = lookUp(fields[3].trimmed(), kStopBits);
    if (!baudOk || baud <= 0 || !dataOk || dataBits < 5 || dataBits > 8 || !parity || !stopBits) {
        return std::nullopt;
    }
    return LineSettings{baud, *parity, dataBits, *stopBits};
}
