// SPDX-License-Identifier: MIT
#include "monitor/ValueRefusal.h"

#include "points/PointScale.h"
#include "points/PointValues.h"

#include <QCoreApplication>

namespace {

// What the row's type takes, as the refusal says it.
QString takes(const MonitorRow& row) {
    const bool wide = row.span.bytes == 4;
    switch (row.type) {
    case ValueType::Int16:
        return QCoreApplication::translate("DeviceMonitor", "应为 -32768 至 32767 的整数");
    case ValueType::UInt16:
        return QCoreApplication::translate("DeviceMonitor", "应为 0 至 65535 的整数");
    case ValueType::Int32:
        return QCoreApplication::translate("DeviceMonitor",
                                           "应为 -2147483648 至 2147483647 的整数");
    case ValueType::UInt32:
        return QCoreApplication::translate("DeviceMonitor", "应为 0 至 4294967295 的整数");
    case ValueType::Float:
        return QCoreApplication::translate("DeviceMonitor", "应为十进制数，如 1.5");
    case ValueType::Hex:
        return wide ? QCoreApplication::translate("DeviceMonitor", "应为 0x00000000 至 0xFFFFFFFF")
                    : QCoreApplication::translate("DeviceMonitor", "应为 0x0000 至 0xFFFF");
    }
    return QString();
}

} // namespace

QString valueRefusal(const MonitorRow& row, const QString& text) {
    const QString value = text.trimmed();
    if (!row.writeRefusal.isEmpty()) {
        return row.writeRefusal;
    }
    // The one parser of a user's value decides; this only words its refusal for the monitor.
    QString why;
    const auto reading = unscaledText(row, value, &why);
    if (!reading) {
        bool number = false;
        value.toDouble(&number);
        return number ? QCoreApplication::translate(
                            "DeviceMonitor", "“%1”不是 %2 的值：按增益 %3、偏移 %4 换算后不是整数")
                            .arg(value, row.name, QString::number(row.gain),
                                 QString::number(row.offset))
                      : QCoreApplication::translate("DeviceMonitor", "“%1”不是 %2 的值：应为数")
                            .arg(value, row.name);
    }
    if (pointWrite(row, *reading, &why)) {
        return QString();
    }
    if (row.isScaled()) {
        return QCoreApplication::translate("DeviceMonitor", "“%1”不是 %2 的值：换算为 %3，%4")
            .arg(value, row.name, *reading, takes(row));
    }
    if (row.isBit()) {
        return QCoreApplication::translate("DeviceMonitor",
                                           "“%1”不是位的值：应为 0 或 1（ON 或 OFF）")
            .arg(value);
    }
    return QCoreApplication::translate("DeviceMonitor", "“%1”不是 %2 的值：%3")
        .arg(value, QLatin1String(valueTypeName(row.type)), takes(row));
}
