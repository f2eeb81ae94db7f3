// SPDX-License-Identifier: MIT
#include "points/PointScale.h"

#include "points/PointValues.h"

#include <QCoreApplication>
#include <cmath>

namespace {

// How close a scaled-back value must come to a whole reading to be taken as that reading:
// 23.5 at a gain of 0.1 is 234.99999999999997.
constexpr double kWholeWithin = 1e-6;
constexpr int kMostDecimals = 9;

bool isInteger(ValueType type) {
    return type == ValueType::Int16 || type == ValueType::UInt16 || type == ValueType::Int32 ||
           type == ValueType::UInt32;
}

// The point's name and label, as an event names it.
QString named(const Point& point) {
    return point.label.isEmpty() ? point.name : point.name + QLatin1Char(' ') + point.label;
}

QString withUnit(const Point& point, const QString& number) {
    return point.unit.isEmpty() ? number : number + QLatin1Char(' ') + point.unit;
}

} // namespace

bool takesScale(const Point& point) {
    return !point.isBit() && point.type != ValueType::Hex;
}

QString viewRefusal(const Point& point) {
    const auto finite = [](const std::optional<double>& value) {
        return !value || std::isfinite(*value);
    };
    if (!std::isfinite(point.gain) || !std::isfinite(point.offset) || !finite(point.low) ||
        !finite(point.high)) {
        return QCoreApplication::translate("Points", "a gain, offset or limit is no number");
    }
    if (point.gain == 0) {
        return QCoreApplication::translate("Points", "a gain of 0 shows every reading alike");
    }
    if (point.decimals < -1 || point.decimals > kMostDecimals) {
        return QCoreApplication::translate("Points", "decimals must be from 0 to %1")
            .arg(kMostDecimals);
    }
    if (!point.isBit() &&
        (!point.onText.isEmpty() || !point.offText.isEmpty() || point.alarm != BitAlarm::None)) {
        return QCoreApplication::translate("Points",
                                           "ON and OFF texts and an alarm are for a bit, not for "
                                           "a word");
    }
    const bool limits = point.low || point.high;
    if ((point.isScaled() || point.decimals >= 0 || limits) && !takesScale(point)) {
        return point.isBit()
                   ? QCoreApplication::translate(
                         "Points", "a scale, decimals and limits are for numbers, not for a bit")
                   : QCoreApplication::translate(
                         "Points", "a scale, decimals and limits are for numbers, not for hex");
    }
    if (point.low && point.high && *point.low > *point.high) {
        return QCoreApplication::translate("Points", "the low limit is above the high limit");
    }
    return QString();
}

std::optional<double> readingNumber(const Point& point, const std::string& data) {
    const QString text = valueText(point, data);
    if (text.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = !point.isBit() && point.type == ValueType::Hex
                             ? double(text.toULongLong(&ok, 16))
                             : text.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> scaledReading(const Point& point, const std::string& data) {
    const auto value = readingNumber(point, data);
    if (!value) {
        return std::nullopt;
    }
    return *value * point.gain + point.offset;
}

QString numberText(const Point& point, double value) {
    if (point.decimals >= 0) {
        return QString::number(value, 'f', point.decimals);
    }
    // Twelve digits: enough for any reading of 32 bits scaled, few enough that 235 × 0.1
    // shows as 23.5.
    return QString::number(value, 'g', 12);
}

QString scaledText(const Point& point, const std::string& data) {
    if (!takesScale(point) || (!point.isScaled() && point.decimals < 0)) {
        return valueText(point, data);
    }
    const auto value = scaledReading(point, data);
    // A float that is no number keeps its own word ("nan", "inf").
    return value ? numberText(point, *value) : valueText(point, data);
}

std::optional<QString> unscaledText(const Point& point, const QString& text, QString* why) {
    if (!takesScale(point) || !point.isScaled()) {
        return text;
    }
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        *why =
            QCoreApplication::translate("Points", "%1 takes a number in its units").arg(point.name);
        return std::nullopt;
    }
    const double reading = (value - point.offset) / point.gain;
    if (!isInteger(point.type)) {
        return QString::number(reading, 'g', 9);
    }
    const double whole = std::round(reading);
    if (std::abs(reading - whole) > kWholeWithin * std::max(1.0, std::abs(whole))) {
        *why = QCoreApplication::translate("Points",
                                           "%1 is no whole reading of %2 at a gain of %3 and an "
                                           "offset of %4")
                   .arg(text.trimmed(), point.name, QString::number(point.gain),
                        QString::number(point.offset));
        return std::nullopt;
    }
    return QString::number(whole, 'f', 0);
}

bool hasLimits(const Point& point) {
    return point.low || point.high || (point.isBit() && point.alarm != BitAlarm::None);
}

QString bitText(const Point& point, bool on) {
    const QString& text = on ? point.onText : point.offText;
    return text.isEmpty() ? QString(on ? QLatin1Char('1') : QLatin1Char('0')) : text;
}

LimitState limitState(const Point& point, double value) {
    if (point.isBit()) {
        const bool on = value != 0;
        const bool alarmed =
            (point.alarm == BitAlarm::WhenOn && on) || (point.alarm == BitAlarm::WhenOff && !on);
        return alarmed ? LimitState::Alarm : LimitState::Within;
    }
    if (point.low && value < *point.low) {
        return LimitState::Below;
    }
    if (point.high && value > *point.high) {
        return LimitState::Above;
    }
    return LimitState::Within;
}

QString limitEvent(const Point& point, LimitState now, const QString& valueShown) {
    if (point.isBit()) {
        const QString shown =
            bitText(point, now == LimitState::Alarm ? point.alarm == BitAlarm::WhenOn
                                                    : point.alarm != BitAlarm::WhenOn);
        return now == LimitState::Alarm
                   ? QCoreApplication::translate("Points", "%1 %2: alarm").arg(named(point), shown)
                   : QCoreApplication::translate("Points", "%1 %2: alarm cleared")
                         .arg(named(point), shown);
    }
    const QString value = withUnit(point, valueShown);
    switch (now) {
    case LimitState::Below:
        return QCoreApplication::translate("Points", "%1 %2 below the low limit %3")
            .arg(named(point), value, withUnit(point, numberText(point, *point.low)));
    case LimitState::Above:
        return QCoreApplication::translate("Points", "%1 %2 above the high limit %3")
            .arg(named(point), value, withUnit(point, numberText(point, *point.high)));
    case LimitState::Within:
    case LimitState::Alarm:
        break;
    }
    return QCoreApplication::translate("Points", "%1 %2 within the limits again")
        .arg(named(point), value);
}
