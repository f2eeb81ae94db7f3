// SPDX-License-Identifier: MIT
// Draws the windows headless and saves them as PNG, for the README:
//
//   QT_QPA_PLATFORM=offscreen screenshots OUTPUT_DIR            # the Chinese windows
//   QT_QPA_PLATFORM=offscreen screenshots OUTPUT_DIR --lang en  # panel_en.png, about_en.png
//   QT_QPA_PLATFORM=offscreen screenshots OUTPUT_DIR --scale 2  # panel_2x.png, about_2x.png
//
// The panel shows a poll of a virtual controller with some inputs and outputs on; a second
// shot shows it after a poll whose read of the inputs failed, with the three looks of a lamp
// (no reading, off, on), which lamps.png shows enlarged; the port window, the device
// monitor, and (where the panel has it) the trend of three rows over ten minutes.

#include "monitor/DeviceMonitor.h"
#include "panel/Language.h"
#include "panel/PortWindow.h"
#ifdef LAMPBENCH_TREND
#include "trend/TrendWindow.h"
#endif
#include "panel/frmAbout.h"
#include "panel/frmMain.h"
#include "simulator/VirtualController.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

#ifdef LAMPBENCH_TREND
// The trend of an oven's temperature, its pressure and a counter over ten minutes at a
// reading a second, with a short gap where the line did not answer.
QPixmap trendPicture() {
    QList<MonitorRow> rows;
    for (const char* device : {"D100", "D102", "C10"}) {
        rows << *monitorRow(QString::fromLatin1(device));
    }
    TrendWindow trend(rows);
    trend.resize(900, 480);
    trend.show();
    const QDateTime start(QDate(2026, 12, 25), QTime(21, 0));
    const auto word = [](int value) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "%02X%02X", value & 0xFF, (value >> 8) & 0xFF);
        return std::string(hex);
    };
    for (int second = 0; second < 600; ++second) {
        MemoryImage image;
        if (second < 380 || second > 395) {
            image.put(rows[0].span, word(int(1800 + 400 * std::sin(second / 90.0))));
            image.put(rows[1].span, word(int(900 + 250 * std::cos(second / 50.0))));
            image.put(rows[2].span, word(second / 4));
        }
        trend.addReadings(start.addSecs(second), image);
    }
    trend.setRowOnRightAxis(2, true);
    trend.showAll();
    QApplication::processEvents();
    return trend.grab();
}
#endif

} // namespace

int main(int argc, char** argv) {
    const std::string option = argc == 4 ? argv[2] : "";
    const std::string value = argc == 4 ? argv[3] : "";
    if (!(argc == 2 || (option == "--lang" && value == "en") ||
          (option == "--scale" && value == "2"))) {
        std::fprintf(stderr, "usage: screenshots OUTPUT_DIR [--lang en | --scale 2]\n");
        return 2;
    }
    // Set before the application starts, as a desktop at 2x sets it.
    if (option == "--scale") {
        qputenv("QT_SCALE_FACTOR", "2");
    }
    QApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    installTranslations(app, option == "--lang" ? UiLanguage::English : UiLanguage::Chinese);

    simulator::VirtualController plc;
    plc.setByte(0x80, 0b0000'1010); // X1, X3
    plc.setByte(0xA0, 0b0010'1001); // Y0, Y3, Y5
    frmMain panel(QString::fromStdString(plc.devicePath()));
    panel.show();
    panel.Timer1_Timer();
    frmAbout about;
    about.show();
    QApplication::processEvents();
    const QPixmap healthy = panel.grab();
    if (!option.empty()) {
        const QString suffix = option == "--lang" ? QStringLiteral("_en") : QStringLiteral("_2x");
        const bool saved =
            healthy.save(out.filePath(QStringLiteral("panel%1.png").arg(suffix))) &&
            about.grab().save(out.filePath(QStringLiteral("about%1.png").arg(suffix)));
        if (!saved) {
            std::fprintf(stderr, "screenshots: cannot write into %s\n", argv[1]);
        }
        return saved ? 0 : 1;
    }

    // Inputs 0A answered in lowercase are no reading.
    plc.injectFault(simulator::Fault::LowercaseData, 1, 1);
    panel.Timer1_Timer();
    QApplication::processEvents();
    const QPixmap noReading = panel.grab();
    // X0, Y1 and Y0 side by side, four times as large.
    QPixmap lamps(3 * 13 * 4 + 2 * 8 * 4, 13 * 4);
    lamps.fill(panel.palette().window().color());
    {
        QPainter p(&lamps);
        const QRect sources[] = {{24, 16, 13, 13}, {72, 56, 13, 13}, {24, 56, 13, 13}};
        for (int i = 0; i < 3; ++i) {
            p.drawPixmap(QRect(i * (13 + 8) * 4, 0, 13 * 4, 13 * 4), noReading, sources[i]);
        }
    }

    // The port window, with two adapters as the system would describe them.
    const QList<SerialPortEntry> ports{
        {"/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3XYZ-if00-port0",
         "FT232R USB UART", "FTDI", "A10K3XYZ"},
        {"/dev/ttyUSB1", "/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0", "USB Serial", "1a86",
         QString()},
        {"/dev/ttyACM3", QString(), QString(), QString(), QString()},
    };
    PortWindow portWindow(ports, ports[1].stableName);
    portWindow.show();
    QApplication::processEvents();

    // The device monitor on a few rows; its rows are kept in a settings folder of its own.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    plc.poke(false, 0x10C8, "D204");     // D100 = 1234
    plc.poke(false, 0x0C00, "A0860100"); // C200 = 100000
    plc.poke(false, 0x1000, "0000C03F"); // D0 = 1.5
    plc.poke(false, 0x080A, "2C01");     // T5 = 300
    plc.setModel(simulator::VirtualController::Model::FX3U);
    plc.poke(true, 0x47D0, "E110"); // D1000 = 4321
    panel.openMonitor();
    auto* monitor = panel.findChild<DeviceMonitor*>();
    // A list of them, D100 scaled and over its high limit.
    const QString list = QDir(settings.path()).filePath(QStringLiteral("oven.json"));
    QFile listFile(list);
    if (!listFile.open(QIODevice::WriteOnly) ||
        listFile.write(R"({"format": "lampbench-list", "version": 1, "rows": [
            {"device": "D100", "label": "炉温", "unit": "°C", "gain": 0.1, "decimals": 1,
             "high": 100},
            {"device": "D0", "type": "float", "unit": "bar"}, {"device": "C200"},
            {"device": "T5"}, {"device": "Y3", "label": "泵"}, {"device": "D1000"}]})") < 0) {
        std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(list));
        return 1;
    }
    listFile.close();
    monitor->openList(list);
    monitor->resize(360, 480);
    panel.Timer1_Timer();
    QApplication::processEvents();

#ifdef LAMPBENCH_TREND
    if (!trendPicture().save(out.filePath(QStringLiteral("trend.png")))) {
        std::fprintf(stderr, "screenshots: cannot write into %s\n", argv[1]);
        return 1;
    }
#endif
    const bool saved = portWindow.grab().save(out.filePath(QStringLiteral("port_window.png"))) &&
                       monitor->grab().save(out.filePath(QStringLiteral("device_monitor.png"))) &&
                       healthy.save(out.filePath(QStringLiteral("panel.png"))) &&
                       noReading.save(out.filePath(QStringLiteral("panel_no_reading.png"))) &&
                       lamps.save(out.filePath(QStringLiteral("lamps.png"))) &&
                       about.grab().save(out.filePath(QStringLiteral("about.png")));
    if (!saved) {
        std::fprintf(stderr, "screenshots: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
