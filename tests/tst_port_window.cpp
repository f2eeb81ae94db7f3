// SPDX-License-Identifier: MIT
#include "panel/PortSetting.h"
#include "panel/PortWindow.h"
#include "tests/support/PanelLine.h"
#include "tests/support/RecordedMessages.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Choosing the port: the window that lists the ports present, and the panel's menu that
// opens it. The choice is kept and used from the next exchange on.
class tst_PortWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void entries();
    void choice_data();
    void choice();
    void stableName();
    void chosenFromThePanel();
    void speedChosenWithThePort();

private:
    QTemporaryDir m_settings;
};

namespace {

const QList<SerialPortEntry> kPorts{
    {"/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI_FT232R_A1B2C3-if00-port0", "FT232R USB UART",
     "FTDI", "A1B2C3"},
    {"/dev/ttyACM3", QString(), QString(), QString(), QString()},
};

QListWidget* list(PortWindow& window) {
    return window.findChild<QListWidget*>(QStringLiteral("ports"));
}

QLineEdit* field(PortWindow& window) {
    return window.findChild<QLineEdit*>(QStringLiteral("device"));
}

} // namespace

void tst_PortWindow::initTestCase() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
}

void tst_PortWindow::entries() {
    PortWindow window(kPorts, QString());
    QCOMPARE(window.windowTitle(), QStringLiteral("选择串口"));
    QListWidget* ports = list(window);
    QCOMPARE(ports->count(), 3);
    QCOMPARE(ports->item(0)->text(), QStringLiteral("COM1（自动）"));
    const QString adapter = ports->item(1)->text();
    for (const char* fact : {"/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A1B2C3",
                             "/dev/serial/by-id/usb-FTDI_FT232R_A1B2C3-if00-port0"}) {
        QVERIFY2(adapter.contains(QString::fromUtf8(fact)), fact);
    }
    QCOMPARE(ports->item(2)->text(), QStringLiteral("/dev/ttyACM3"));
    QCOMPARE(field(window)->text(), QStringLiteral("COM1（自动）"));
}

void tst_PortWindow::choice_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("row"); // -1: typed into the field
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("choice");
    QTest::newRow("an adapter: its stable name")
        << QString() << 1 << QString() << "/dev/serial/by-id/usb-FTDI_FT232R_A1B2C3-if00-port0";
    QTest::newRow("a port without one: its device")
        << QString() << 2 << QString() << "/dev/ttyACM3";
    QTest::newRow("back to the default") << "/dev/ttyACM3" << 0 << QString() << QString();
    QTest::newRow("typed") << QString() << -1 << "COM3"
                           << "COM3";
    QTest::newRow("typed with spaces") << QString() << -1 << "  /dev/ttyUSB7 "
                                       << "/dev/ttyUSB7";
    QTest::newRow("kept as it was") << "/dev/ttyACM1" << -2 << QString() << "/dev/ttyACM1";
}

void tst_PortWindow::choice() {
    QFETCH(QString, current);
    QFETCH(int, row);
    QFETCH(QString, typed);
    PortWindow window(kPorts, current);
    if (row >= 0) {
        list(window)->setCurrentRow(row);
    } else if (row == -1) {
        field(window)->clear();
        QTest::keyClicks(field(window), typed);
    }
    QTEST(window.choice(), "choice");
}

void tst_PortWindow::stableName() {
    QTemporaryDir byId;
    simulator::VirtualController adapter;
    simulator::VirtualController other;
    const QString name = byId.filePath(QStringLiteral("usb-Prolific_PL2303-if00-port0"));
    QVERIFY(QFile::link(QString::fromStdString(adapter.devicePath()), name));
    QVERIFY(QFile::link(QString::fromStdString(other.devicePath()),
                        byId.filePath(QStringLiteral("usb-other"))));
    QCOMPARE(stableNameOf(QString::fromStdString(adapter.devicePath()), byId.path()), name);
    QCOMPARE(stableNameOf(QStringLiteral("/dev/null"), byId.path()), QString());
    QCOMPARE(stableNameOf(QStringLiteral("/dev/ttyUSB0"), byId.filePath(QStringLiteral("none"))),
             QString());
}

void tst_PortWindow::chosenFromThePanel() {
    PanelLine line;
    RecordedMessages messages;
    simulator::VirtualController chosen;
    chosen.setByte(0xA0, 0x81);
    const QString device = QString::fromStdString(chosen.devicePath());

    // A right-click anywhere opens the menu; its first entry opens the port window, where the
    // device is typed and taken.
    bool windowSeen = false;
    QTimer::singleShot(0, this, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("选择串口…"));
        QTimer::singleShot(0, this, [&] {
            auto* window = qobject_cast<PortWindow*>(QApplication::activeModalWidget());
            QVERIFY(window);
            windowSeen = true;
            field(*window)->setText(device);
            window->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        menu->actions().first()->trigger();
        menu->close();
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(200, 240),
                            line.panel.mapToGlobal(QPoint(200, 240)));
    QApplication::sendEvent(&line.panel, &click);
    QVERIFY(windowSeen);

    QCOMPARE(line.panel.MSComm1.deviceChoice(), device);
    QCOMPARE(savedPortChoice(), device);
    line.panel.Timer1_Timer();
    QCOMPARE(line.row('Y'), QStringLiteral("10000001"));
    QVERIFY(messages.texts.isEmpty());
    savePortChoice(QString());
}

void tst_PortWindow::speedChosenWithThePort() {
    // A controller that leaves the factory at 38400 answers once the panel runs at 38400, and
    // the speed is kept with the port.
    PanelLine line;
    RecordedMessages messages;
    line.plc.setBaud(38400);
    line.plc.setByte(0xA0, 0x81);
    QTimer::singleShot(0, this, [] {
        auto* window = qobject_cast<PortWindow*>(QApplication::activeModalWidget());
        QVERIFY(window);
        window->findChild<QComboBox*>(QStringLiteral("baud"))
            ->setCurrentText(QStringLiteral("38400"));
        window->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    line.panel.choosePort();
    QCOMPARE(savedBaud(), 38400);
    line.panel.Timer1_Timer();
    QCOMPARE(line.row('Y'), QStringLiteral("10000001"));
    QVERIFY(messages.texts.isEmpty());
    saveBaud(9600);
    savePortChoice(QString());
}

QTEST_MAIN(tst_PortWindow)
#include "tst_port_window.moc"
