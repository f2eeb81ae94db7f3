#include "LineSettings.h"

#include <QString>
#include <QStringList>

std::optional<LineSettings> parseLineSettings(const std::string& text) {
    const QStringList fields = QString::fromStdString(text).split(QLatin1Char(','));
    if (fields.size() != 4) {
        return std::nullopt;
    }
    bool ok = false;
    const int baud = fields[0].trimmed().toInt(&ok);
    if (!ok || baud <= 0) {
        return std::nullopt;
    }
    LineSettings settings{baud, QSerialPort::NoParity, QSerialPort::Data8, QSerialPort::OneStop};

    const QString parity = fields[1].trimmed().toUpper();
    if (parity == QLatin1String("N")) {
        settings.parity = QSerialPort::NoParity;
    } else if (parity == QLatin1String("E")) {
        settings.parity = QSerialPort::EvenParity;
    } else if (parity == QLatin1String("O")) {
        settings.parity = QSerialPort::OddParity;
    } else if (parity == QLatin1String("M")) {
        settings.parity = QSerialPort::MarkParity;
    } else if (parity == QLatin1String("S")) {
        settings.parity = QSerialPort::SpaceParity;
    } else {
        return std::nullopt;
    }

    const int dataBits = fields[2].trimmed().toInt(&ok);
    if (!ok || dataBits < 5 || dataBits > 8) {
        return std::nullopt;
    }
    settings.dataBits = static_cast<QSerialPort::DataBits>(dataBits);

    const QString stop = fields[3].trimmed();
    if (stop == QLatin1String("1")) {
        settings.stopBits = QSerialPort::OneStop;
    } else if (stop == QLatin1String("1.5")) {
        settings.stopBits = QSerialPort::OneAndHalfStop;
    } else if (stop == QLatin1String("2")) {
        settings.stopBits = QSerialPort::TwoStop;
    } else {
        return std::nullopt;
    }
    return settings;
}
