// SPDX-License-Identifier: MIT
#include "monitor/DeviceMonitor.h"
#include "panel/frmAbout.h"
#include "panel/frmMain.h"
#include "tests/support/BoxFits.h"
#include "tests/support/LinkPlacement.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The windows on a screen scaled by 2: every picture is drawn from its 2x file, not blown
// up from the 1x one, and the windows keep their layout in logical pixels.
class tst_Scaled : public QObject {
    Q_OBJECT
private slots:
    void picturesAreSharp_data();
    void picturesAreSharp();
    void iconsHaveTheirLargerSizes();
    void linkBesideTheAddress();
    void boxesShowTheirWholeTitle();
    void monitorOpensBesideThePanel();
};

void tst_Scaled::picturesAreSharp_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("picture");
    for (const char* name : {"Image1(0)", "Image2(0)", "noReadingLamp0", "Image1(15)"}) {
        QTest::newRow(name) << "frmMain" << name;
    }
    QTest::newRow("picIcon") << "frmAbout"
                             << "picIcon";
}

void tst_Scaled::picturesAreSharp() {
    QFETCH(QString, window);
    QFETCH(QString, picture);
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
    frmMain panel(QStringLiteral("/nonexistent/ttyUSB0"));
    frmAbout about;
    QWidget* host = window == QLatin1String("frmMain") ? static_cast<QWidget*>(&panel) : &about;
    host->show();
    auto* label = host->findChild<QLabel*>(picture);
    QVERIFY(label);
    const QPixmap pixmap = label->pixmap();
    QCOMPARE(pixmap.devicePixelRatio(), 2.0);
    QCOMPARE(pixmap.size(), 2 * pixmap.deviceIndependentSize().toSize());
    QCOMPARE(panel.size(), QSize(402, 264));
}

void tst_Scaled::iconsHaveTheirLargerSizes() {
    frmMain panel(QStringLiteral("/nonexistent/ttyUSB0"));
    frmAbout about;
    for (const QIcon& icon : {panel.windowIcon(), about.windowIcon()}) {
        const QPixmap small = icon.pixmap(QSize(16, 16), 2.0);
        QCOMPARE(small.size(), QSize(32, 32));
        const QPixmap large = icon.pixmap(QSize(32, 32), 2.0);
        QCOMPARE(large.size(), QSize(64, 64));
    }
}

void tst_Scaled::linkBesideTheAddress() {
    frmAbout about;
    about.show();
    const QString fault = linkPlacementFault(about);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void tst_Scaled::boxesShowTheirWholeTitle() {
    QVERIFY(boxShowsAllOf(QStringLiteral("系统提示!"), QStringLiteral("读取超时！")));
    QVERIFY(boxShowsAllOf(QStringLiteral("System message"), QStringLiteral("Read timed out!")));
}

void tst_Scaled::monitorOpensBesideThePanel() {
    // A 1920 x 1080 screen at 2x has room for 960 x 540: the monitor opens beside the
    // panel, never over it.
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(960, 540));
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    // On Windows the native settings are the registry, which the path does not move: what an
    // earlier run kept there (the monitor's size and place) is cleared, so each run starts
    // with none.
    QSettings(QStringLiteral("lampbench"), QStringLiteral("lampbench")).clear();
    frmMain panel(QStringLiteral("/nonexistent/ttyUSB0"));
    panel.findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
    panel.show();
    panel.openMonitor();
    auto* monitor = panel.findChild<DeviceMonitor*>();
    QVERIFY(monitor && monitor->isVisible());
    QVERIFY2(!monitor->frameGeometry().intersects(panel.frameGeometry()),
             qPrintable(QStringLiteral("monitor at %1,%2 %3x%4")
                            .arg(monitor->x())
                            .arg(monitor->y())
                            .arg(monitor->width())
                            .arg(monitor->height())));
    QVERIFY2(
        QGuiApplication::primaryScreen()->availableGeometry().contains(monitor->frameGeometry()),
        qPrintable(QStringLiteral("monitor at %1,%2 %3x%4, panel at %5,%6")
                       .arg(monitor->x())
                       .arg(monitor->y())
                       .arg(monitor->width())
                       .arg(monitor->height())
                       .arg(panel.x())
                       .arg(panel.y())));
    panel.close();
}

int main(int argc, char** argv) {
    // As a desktop at 2x sets it, before the application starts, on a screen of 1920 x 1080.
    qputenv("QT_SCALE_FACTOR", "2");
    QTemporaryDir screens;
    QFile config(screens.filePath(QStringLiteral("screen.json")));
    if (!config.open(QIODevice::WriteOnly) ||
        config.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920,
                         "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96}]})") < 0) {
        return 1;
    }
    config.close();
    // By a name without a drive letter: the platform's arguments are split at each ':'.
    const QString started = QDir::currentPath();
    QDir::setCurrent(screens.path());
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=screen.json");
    QApplication app(argc, argv);
    // Back where it started: Windows keeps a process's current folder from being removed.
    QDir::setCurrent(started);
    tst_Scaled test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaled.moc"
