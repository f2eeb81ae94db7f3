// SPDX-License-Identifier: MIT
#include "desktop/StaleInput.h"
#include "link/ExchangeWatch.h"
#include "link/MessageTexts.h"
#include "monitor/DeviceMonitor.h"
#include "monitor/MonitorLog.h"
#include "tests/support/BoxGuard.h"
#include "tests/support/PanelLine.h"
#include "tests/support/RecordedMessages.h"
#include "tests/support/SuiteLink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QInputDevice>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// The main window: its controls, the poll that lights the lamps, and the output buttons.
class tst_frmMain : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void controls_data();
    void controls();
    void window();
    void load();
    void poll_data();
    void poll();
    void failedRead_data();
    void failedRead();
    void buttons_data();
    void buttons();
    void pollTimeoutShowsOneBox();
    void pollShowsAnOpenFailureOnce();
    void clicksDuringAnExchange_data();
    void clicksDuringAnExchange();
    void pressBeforeALongExchange();
    void silentLineLetsTheOperatorChooseAPort();
    void noReadingBehindABox_data();
    void noReadingBehindABox();
    void aCommandsFailureStaysUntilOk();
    void cleanup();

private:
    QTemporaryDir m_settings;
};

Q_DECLARE_METATYPE(simulator::Fault)

namespace {

// Input that the window system queued while an exchange blocked the window: made by the
// operator's hand on another thread, each event with the time it was made, and delivered
// when the window serves its queue again, to the widget that has it then.
class QueuedInput : public QObject {
public:
    // `target` is where the event goes: "panel", the "box" or "menu" that is up, or a
    // widget by name in the window that is up.
    void post(const QString& target, QEvent* input) {
        QCoreApplication::postEvent(this, new Delivery(target, input));
    }

    QWidget* panel = nullptr;

protected:
    bool event(QEvent* event) override {
        if (event->type() != kDelivery) {
            return QObject::event(event);
        }
        auto* delivery = static_cast<Delivery*>(event);
        if (QWidget* to = resolve(delivery->target)) {
            QApplication::sendEvent(to, delivery->input.get());
        }
        return true;
    }

private:
    static constexpr QEvent::Type kDelivery = QEvent::Type(QEvent::User + 100);
    struct Delivery : QEvent {
        Delivery(QString to, QEvent* event)
            : QEvent(kDelivery)
            , target(std::move(to))
            , input(event) {}
        QString target;
        std::unique_ptr<QEvent> input;
    };

    QWidget* resolve(const QString& target) const {
        if (target == QLatin1String("panel")) {
            return panel;
        }
        if (target == QLatin1String("menu")) {
            return QApplication::activePopupWidget();
        }
        QWidget* window = QApplication::activeModalWidget();
        if (target == QLatin1String("box") || !window) {
            return window;
        }
        return window->findChild<QWidget*>(target);
    }
};

// Counts the boxes shown while it lives.
class BoxCount : public QObject {
public:
    BoxCount() { QApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject* object, QEvent* event) override {
        if (auto* box = qobject_cast<QMessageBox*>(object); box && event->type() == QEvent::Show) {
            ++shown;
            texts << box->text();
        }
        return false;
    }
    int shown = 0;
    QStringList texts;
};

QKeyEvent* key(QEvent::Type type, int code, const QString& text = QString(),
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    auto* event = new QKeyEvent(type, code, modifiers, text);
    event->setTimestamp(static_cast<quint64>(StaleInputFilter::nowMs()));
    return event;
}

} // namespace

void tst_frmMain::initTestCase() {
    // A port chosen in a test is kept here, not in the user's settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
}

void tst_frmMain::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("geometry"); // pixels, at 15 twips to a pixel
    QTest::addColumn<int>("alignment");  // 0: not a label

    const int centred = int(Qt::AlignHCenter | Qt::AlignTop);
    for (int k = 0; k < 8; ++k) {
        const int x = 24 + 48 * k;
        const QString n = QString::number(k);
        const QString y = QString::number(8 + k);
        QTest::newRow(qPrintable("Image1(" + n + ")"))
            << "Image1(" + n + ")" << QString() << QRect(x, 16, 13, 13) << 0;
        QTest::newRow(qPrintable("Image2(" + n + ")"))
            << "Image2(" + n + ")" << QString() << QRect(x, 16, 13, 13) << 0;
        QTest::newRow(qPrintable("noReadingLamp" + n))
            << "noReadingLamp" + n << QString() << QRect(x, 16, 13, 13) << 0;
        QTest::newRow(qPrintable("Label10(" + n + ")"))
            << "Label10(" + n + ")"
            << "X" + n << QRect(x, 32, 17, 17)
            << (k == 0 ? int(Qt::AlignLeft | Qt::AlignTop) : centred);
        QTest::newRow(qPrintable("Image1(" + y + ")"))
            << "Image1(" + y + ")" << QString() << QRect(x, 56, 13, 13) << 0;
        QTest::newRow(qPrintable("Image2(" + y + ")"))
            << "Image2(" + y + ")" << QString() << QRect(x, 56, 13, 13) << 0;
        QTest::newRow(qPrintable("noReadingLamp" + y))
            << "noReadingLamp" + y << QString() << QRect(x, 56, 13, 13) << 0;
        QTest::newRow(qPrintable("Label10(" + y + ")"))
            << "Label10(" + y + ")"
            << "Y" + n << QRect(x, 80, 17, 17) << centred;
        QTest::newRow(qPrintable("Y" + n + "onCmd"))
            << "Y" + n + "onCmd" << QString("ON") << QRect(x - 8, 104, 33, 25) << 0;
        QTest::newRow(qPrintable("Y" + n + "offCmd"))
            << "Y" + n + "offCmd" << QString("OFF") << QRect(x - 8, 144, 33, 25) << 0;
    }
    QTest::newRow("AllonCmd") << "AllonCmd" << QStringLiteral("全  开") << QRect(16, 192, 73, 25)
                              << 0;
    QTest::newRow("AlloffCmd") << "AlloffCmd" << QStringLiteral("全  关") << QRect(160, 192, 73, 25)
                               << 0;
    QTest::newRow("ExitCmd") << "ExitCmd" << QStringLiteral("退  出") << QRect(312, 192, 73, 25)
                             << 0;
    QTest::newRow("Label1") << "Label1" << QString() << QRect(16, 232, 369, 17) << -1;
}

void tst_frmMain::controls() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, geometry);
    QFETCH(int, alignment);
    PanelLine line;
    auto* control = line.panel.findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(control->geometry(), geometry);
    QVERIFY(line.panel.rect().contains(control->geometry()));
    if (!caption.isEmpty()) {
        QCOMPARE(control->property("text").toString(), caption);
    }
    if (auto* label = qobject_cast<QLabel*>(control); label && alignment > 0) {
        QCOMPARE(int(label->alignment()), alignment);
    }
    if (name.startsWith(QLatin1String("Image")) || name.startsWith(QLatin1String("noReading"))) {
        auto* picture = qobject_cast<QLabel*>(control);
        QCOMPARE(picture->pixmap().size(), QSize(13, 13));
        // Transparent corners: a round lamp.
        QCOMPARE(picture->pixmap().toImage().pixelColor(0, 0).alpha(), 0);
    }
    if (name == QLatin1String("Label1")) {
        QVERIFY(control->property("text").toString().contains(QLatin1String("Lampbench")));
    }
}

void tst_frmMain::window() {
    PanelLine line;
    QCOMPARE(line.panel.windowTitle(), QStringLiteral("Lampbench"));
    QCOMPARE(line.panel.size(), QSize(402, 264));
    QCOMPARE(line.panel.minimumSize(), line.panel.maximumSize());
    QVERIFY(!(line.panel.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!line.panel.windowIcon().isNull());
    QVERIFY(line.panel.findChild<QObject*>(QStringLiteral("Timer1")));
    // Red and grey pictures differ: a lamp that is on can be told from one that is off.
    const QImage off =
        line.panel.findChild<QLabel*>(QStringLiteral("Image1(8)"))->pixmap().toImage();
    const QImage on =
        line.panel.findChild<QLabel*>(QStringLiteral("Image2(8)"))->pixmap().toImage();
    QVERIFY(on.pixelColor(6, 6).red() > on.pixelColor(6, 6).green() + 100);
    QVERIFY(qAbs(off.pixelColor(6, 6).red() - off.pixelColor(6, 6).green()) < 20);
    // No reading is a hollow ring: its middle shows the window, filled by neither lamp.
    const QImage none =
        line.panel.findChild<QLabel*>(QStringLiteral("noReadingLamp8"))->pixmap().toImage();
    QCOMPARE(none.pixelColor(6, 6).alpha(), 0);
    QCOMPARE(off.pixelColor(6, 6).alpha(), 255);
    QVERIFY(none.pixelColor(6, 1).alpha() > 128);
}

void tst_frmMain::load() {
    simulator::VirtualController plc;
    frmMain panel(QString::fromStdString(linkInSuiteFolder(plc)));
    auto* timer = panel.findChild<QTimer*>(QStringLiteral("Timer1"));
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1000);
    QCOMPARE(timer->timerType(), Qt::PreciseTimer);
    QCOMPARE(panel.MSComm1.Settings(), std::string("9600,E,7,1"));
    QCOMPARE(panel.MSComm1.CommPort(), 1);
    QCOMPARE(panel.MSComm1.InBufferSize(), 1024);
    QCOMPARE(panel.MSComm1.OutBufferSize(), 1024);
    QCOMPARE(panel.MSComm1.Handshaking(), 0);
    // The port stays closed, and there is no poll at start-up itself.
    QVERIFY(!panel.MSComm1.PortOpen());
    panel.show();
    QCoreApplication::processEvents();
    QCOMPARE(plc.takeReceived(), std::string());
    // Before the first reading no lamp claims to know: every one shows no reading.
    timer->stop();
    PanelLine fresh;
    QCOMPARE(fresh.row('X'), QStringLiteral("--------"));
    QCOMPARE(fresh.row('Y'), QStringLiteral("--------"));
}

void tst_frmMain::poll_data() {
    QTest::addColumn<int>("outputs"); // byte 00A0
    QTest::addColumn<int>("inputs");  // byte 0080
    QTest::addColumn<QString>("yRow");
    QTest::addColumn<QString>("xRow");
    QTest::newRow("01: Y0 only") << 0x01 << 0x00 << "10000000"
                                 << "00000000";
    QTest::newRow("80: Y7 only") << 0x80 << 0x00 << "00000001"
                                 << "00000000";
    QTest::newRow("FF: all") << 0xFF << 0x00 << "11111111"
                             << "00000000";
    QTest::newRow("00: none") << 0x00 << 0x00 << "00000000"
                              << "00000000";
    QTest::newRow("inputs follow 0080: X3") << 0x00 << 0x08 << "00000000"
                                            << "00010000";
    QTest::newRow("both rows") << 0x0F << 0xA0 << "11110000"
                               << "00000101";
}

void tst_frmMain::poll() {
    QFETCH(int, outputs);
    QFETCH(int, inputs);
    PanelLine line;
    RecordedMessages messages;
    line.plc.setByte(0xA0, std::uint8_t(outputs));
    line.plc.setByte(0x80, std::uint8_t(inputs));

    line.panel.Timer1_Timer();
    QTEST(line.row('Y'), "yRow");
    QTEST(line.row('X'), "xRow");
    // One read of the outputs, then one of the inputs.
    QCOMPARE(QByteArray::fromStdString(line.plc.takeReceived()), QByteArray("\x02"
                                                                            "000A001\x03"
                                                                            "65"
                                                                            "\x02"
                                                                            "0008001\x03"
                                                                            "5C"));
    QVERIFY(messages.texts.isEmpty());
}

void tst_frmMain::failedRead_data() {
    QTest::addColumn<simulator::Fault>("fault");
    QTest::addColumn<int>("after"); // 0: the output read fails, 1: the input read
    QTest::addColumn<QString>("yRow");
    QTest::addColumn<QString>("xRow");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("frames"); // reads sent by the failing poll

    const QStringList none;
    const QStringList timeout{QString(kMsgReadTimeout)};
    const QStringList checksum{QString(kMsgReadChecksum)};
    QTest::newRow("outputs unreadable") << simulator::Fault::LowercaseData << 0 << "--------"
                                        << "--------" << none << 1;
    QTest::newRow("inputs unreadable") << simulator::Fault::NonHexData << 1 << "11111111"
                                       << "--------" << none << 2;
    QTest::newRow("outputs time out") << simulator::Fault::Silence << 0 << "--------"
                                      << "--------" << timeout << 1;
    // The box of the inputs' time-out has the output lamps show no reading too: behind a
    // box that can stay up for long, none of them claims a reading.
    QTest::newRow("inputs time out") << simulator::Fault::Silence << 1 << "--------"
                                     << "--------" << timeout << 2;
    QTest::newRow("outputs garbled") << simulator::Fault::BadChecksum << 0 << "--------"
                                     << "--------" << checksum << 1;
}

void tst_frmMain::failedRead() {
    QFETCH(simulator::Fault, fault);
    QFETCH(int, after);
    QFETCH(int, frames);
    PanelLine line;
    RecordedMessages messages;
    line.plc.setByte(0xA0, 0xFF);
    line.plc.setByte(0x80, 0xFF);
    line.panel.Timer1_Timer();
    QCOMPARE(line.row('Y'), QStringLiteral("11111111"));
    QCOMPARE(line.row('X'), QStringLiteral("11111111"));
    line.plc.takeReceived();

    // No lamp stays red on the strength of an older reading.
    line.plc.injectFault(fault, 1, after);
    line.panel.Timer1_Timer();
    QTEST(line.row('Y'), "yRow");
    QTEST(line.row('X'), "xRow");
    QTEST(messages.texts, "messages");
    QCOMPARE(int(QByteArray::fromStdString(line.plc.takeReceived()).count('\x02')), frames);
}

void tst_frmMain::buttons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("before"); // byte 00A0
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("after");

    // A force frame is STX, command, the swapped bit address 0k05, ETX and the checksum:
    // the codes of "70k05" and ETX add up to FFh + k, those of "80k05" and ETX to 100h + k.
    for (int k = 0; k < 8; ++k) {
        const char digit = char('0' + k);
        const QByteArray onSum = k == 0 ? QByteArray("FF") : QByteArray("0") + char('0' + k - 1);
        const QByteArray offSum = QByteArray("0") + digit;
        QTest::newRow(qPrintable(QStringLiteral("Y%1onCmd").arg(k)))
            << QStringLiteral("Y%1onCmd").arg(k) << 0x00
            << QByteArray("\x02"
                          "70") +
                   digit + "05\x03" + onSum
            << (1 << k);
        QTest::newRow(qPrintable(QStringLiteral("Y%1offCmd").arg(k)))
            << QStringLiteral("Y%1offCmd").arg(k) << 0xFF
            << QByteArray("\x02"
                          "80") +
                   digit + "05\x03" + offSum
            << (0xFF & ~(1 << k));
    }
    QTest::newRow("AllonCmd") << "AllonCmd" << 0x00
                              << QByteArray::fromHex("02 31 30 30 41 30 30 31 46 46 03 46 32")
                              << 0xFF;
    QTest::newRow("AlloffCmd") << "AlloffCmd" << 0xFF
                               << QByteArray::fromHex("02 31 30 30 41 30 30 31 30 30 03 43 36")
                               << 0x00;
}

void tst_frmMain::buttons() {
    QFETCH(QString, button);
    QFETCH(int, before);
    QFETCH(QByteArray, frame);
    QFETCH(int, after);
    PanelLine line;
    RecordedMessages messages;
    line.plc.setByte(0xA0, std::uint8_t(before));
    line.panel.Timer1_Timer();
    const QString lampsBefore = line.row('Y');
    line.plc.takeReceived();

    QTest::mouseClick(line.panel.findChild<QPushButton*>(button), Qt::LeftButton);
    QCOMPARE(QByteArray::fromStdString(line.plc.takeReceived()), frame);
    QCOMPARE(int(line.plc.byte(0xA0)), after);
    // The lamps follow at the next poll, not before.
    QCOMPARE(line.row('Y'), lampsBefore);
    line.panel.Timer1_Timer();
    QString lampsAfter;
    for (int k = 0; k < 8; ++k) {
        lampsAfter += (after >> k) & 1 ? QLatin1Char('1') : QLatin1Char('0');
    }
    QCOMPARE(line.row('Y'), lampsAfter);
    QVERIFY(messages.texts.isEmpty());
}

void tst_frmMain::pollTimeoutShowsOneBox() {
    // A line silent for three reads, then back, with the monitor open and its log running,
    // and nobody at the box: the poll goes on behind the box at its period, no second box
    // comes up for the same failure, the lamps light again when the line is back, and the
    // box, which would then say something that is over, closes by itself.
    QSettings(QStringLiteral("lampbench"), QStringLiteral("lampbench")).clear();
    PanelLine line;
    line.plc.setByte(0xA0, 0x81);
    line.panel.openMonitor();
    auto* monitor = line.panel.findChild<DeviceMonitor*>();
    QVERIFY(monitor->addRow(QStringLiteral("Y0")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("night.csv"));
    monitor->log()->start(path, monitor->rows(), LogSplit::None);
    line.panel.Timer1_Timer();
    QCOMPARE(line.row('Y'), QStringLiteral("10000001"));

    BoxCount boxes;
    BoxGuard guard(line.timer(), 60000);
    line.plc.injectFault(simulator::Fault::Silence, 3);
    line.timer()->start();
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()), 20000);
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QCOMPARE(box->text(), QStringLiteral("读取超时！"));
    QCOMPARE(box->windowTitle(), QStringLiteral("系统提示!"));
    QCOMPARE(line.row('Y'), QStringLiteral("--------"));
    // Nobody answers it: the line comes back behind it, and the lamps follow.
    QPointer<QMessageBox> watched(box);
    QTRY_COMPARE_WITH_TIMEOUT(line.row('Y'), QStringLiteral("10000001"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!watched, 10000);
    QVERIFY(guard.isActive());
    line.timer()->stop();
    guard.stop();
    QCOMPARE(boxes.shown, 1);
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("读取超时！")});

    // Every poll is a row: the three that read nothing with an empty cell, the others with
    // the reading.
    monitor->log()->stop();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = file.readAll().split('\n');
    int empty = 0;
    int read = 0;
    for (const QByteArray& row : rows.mid(1)) {
        empty += row.endsWith(",\r") ? 1 : 0;
        read += row.endsWith(",1\r") ? 1 : 0;
    }
    QCOMPARE(empty, 3);
    QCOMPARE(read + empty, int(rows.size()) - 2);
    QVERIFY(read >= 2);
}

void tst_frmMain::pollShowsAnOpenFailureOnce() {
    simulator::VirtualController plc;
    plc.setByte(0xA0, 0x03);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ttyUSB0"));
    frmMain panel(path);
    panel.findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
    RecordedMessages messages;
    const auto polls = [&](int n) {
        for (int i = 0; i < n; ++i) {
            panel.Timer1_Timer();
        }
    };
    const QString missing = QStringLiteral("无法打开串口 %1：设备不存在！").arg(path);

    // No port: one box, then silence, tick after tick.
    polls(3);
    QCOMPARE(messages.texts, QStringList{missing});
    // The operator asked for an action: its failure is always shown.
    panel.findChild<QPushButton*>(QStringLiteral("Y0onCmd"))->click();
    QCOMPARE(messages.texts.size(), 2);
    polls(2);
    QCOMPARE(messages.texts.size(), 2);

    // Another cause on the same device is news.
    QFile notAPort(path);
    QVERIFY(notAPort.open(QIODevice::WriteOnly));
    notAPort.close();
    polls(3);
    QCOMPARE(messages.texts.size(), 3);
    QVERIFY(messages.texts.last() != missing);

    // The adapter arrives: lamps light, no box.
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::link(QString::fromStdString(plc.devicePath()), path));
    polls(1);
    QCOMPARE(messages.texts.size(), 3);
    // After a valid exchange, losing the port again is news once more.
    QVERIFY(QFile::remove(path));
    polls(3);
    QCOMPARE(messages.texts.size(), 4);
    QCOMPARE(messages.texts.last(), missing);
}

void tst_frmMain::clicksDuringAnExchange_data() {
    QTest::addColumn<int>("answerDelayMs"); // on top of the line's own pace
    QTest::addColumn<int>("clickGapMs");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("fewest"); // forces carried out
    QTest::addColumn<int>("most");
    // A device server on a busy network: every poll blocks over half a second, yet no click
    // waits long, and none is lost.
    QTest::newRow("slow server, a click every 0.8 s") << 260 << 800 << 10 << 10 << 10;
    // The same server, the operator clicking every 0.3 s: the clicks alone keep the line
    // busy, so the poll waits behind them instead of pushing the last ones past the second.
    QTest::newRow("slow server, a click every 0.3 s") << 260 << 300 << 20 << 20 << 20;
    // Answers a second late: clicks made while the window did not answer are dropped, and
    // none is carried out seconds after it was made.
    QTest::newRow("answers a second late, 20 clicks in a second") << 1000 << 50 << 20 << 1 << 3;
}

void tst_frmMain::clicksDuringAnExchange() {
    QFETCH(int, answerDelayMs);
    QFETCH(int, clickGapMs);
    QFETCH(int, clicks);
    QFETCH(int, fewest);
    QFETCH(int, most);
    PanelLine line;
    RecordedMessages messages;
    line.plc.setLineTiming(true);
    line.plc.setAnswerDelay(std::chrono::milliseconds(answerDelayMs));
    auto* on = line.panel.findChild<QPushButton*>(QStringLiteral("Y5onCmd"));
    // How long the exchanges took, as the machine ran them; the panel's own count goes on.
    std::chrono::microseconds longest{0};
    ExchangeWatch panelWatch;
    panelWatch = setExchangeWatch([&](const Outcome& outcome, std::chrono::microseconds took) {
        longest = std::max(longest, took);
        if (panelWatch) {
            panelWatch(outcome, took);
        }
    });
    line.timer()->start();

    // The window system queues the clicks while an exchange blocks the window, each with the
    // time it was made.
    std::atomic<bool> clicked{false};
    const QPointF at = QRect(QPoint(), on->size()).center();
    const QPointF global = on->mapToGlobal(at);
    std::thread operatorHand([&] {
        for (int i = 0; i < clicks; ++i) {
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                auto* event = new QMouseEvent(type, at, global, Qt::LeftButton,
                                              type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                               : Qt::NoButton,
                                              Qt::NoModifier);
                event->setTimestamp(static_cast<quint64>(StaleInputFilter::nowMs()));
                QCoreApplication::postEvent(on, event);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(clickGapMs));
        }
        clicked = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(clicked, 60000);
    operatorHand.join();
    line.timer()->stop();
    // What is still queued is delivered: carried out, or dropped as stale.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    setExchangeWatch(panelWatch);

    const QByteArray sent = QByteArray::fromStdString(line.plc.takeReceived());
    const int forces = int(sent.count(QByteArray("\x02"
                                                 "7")));
    // That no click is lost holds while the line keeps up with the operator: no exchange
    // longer than the gap between two clicks, so that none waits a second behind the ones
    // before it and a poll. A machine busy enough to slow the line past that makes clicks
    // stale, and then they are rightly dropped: only some, and never more than were made, are
    // carried out.
    const bool keptUp = longest <= std::chrono::milliseconds(clickGapMs);
    const QString seen = QStringLiteral("%1 forces; the longest exchange %2 ms")
                             .arg(forces)
                             .arg(double(longest.count()) / 1000.0);
    if (fewest == clicks && !keptUp) {
        qInfo("the line did not keep up with the clicks on this machine: %s", qPrintable(seen));
        QVERIFY2(forces >= 1 && forces <= clicks, qPrintable(seen));
    } else {
        QVERIFY2(forces >= fewest && forces <= most, qPrintable(seen));
    }
    QVERIFY(messages.texts.isEmpty());
    QVERIFY(!on->isDown());
}

void tst_frmMain::pressBeforeALongExchange() {
    // Pressed before a long exchange, released during it: the button comes up, unclicked.
    PanelLine line;
    RecordedMessages messages;
    line.plc.setAnswerDelay(std::chrono::milliseconds(1500));
    auto* on = line.panel.findChild<QPushButton*>(QStringLiteral("Y5onCmd"));
    const QPointF at = QRect(QPoint(), on->size()).center();
    const auto mouse = [&](QEvent::Type type) {
        auto* event = new QMouseEvent(
            type, at, on->mapToGlobal(at), Qt::LeftButton,
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        event->setTimestamp(static_cast<quint64>(StaleInputFilter::nowMs()));
        return event;
    };
    QCoreApplication::postEvent(on, mouse(QEvent::MouseButtonPress));
    QCoreApplication::processEvents();
    QVERIFY(on->isDown());
    QCoreApplication::postEvent(on, mouse(QEvent::MouseButtonRelease));
    line.panel.Timer1_Timer();
    line.plc.takeReceived();
    QCoreApplication::processEvents();
    QVERIFY(!on->isDown());
    QCOMPARE(line.plc.takeReceived(), std::string());
}

void tst_frmMain::silentLineLetsTheOperatorChooseAPort() {
    // A controller that never answers, the monitor open: every poll blocks the window for
    // its whole read budget. The operator dismisses the box, opens the port window from the
    // menu, types another device into its field and chooses it, at a human pace, each key
    // queued while the window is blocked.
    PanelLine line;
    simulator::VirtualController healthy;
    healthy.setByte(0xA0, 0x81);
    const QString healthyPath = QString::fromStdString(healthy.devicePath());
    line.plc.injectFault(simulator::Fault::Silence, -1);
    line.panel.openMonitor();
    line.timer()->start();

    BoxCount boxes;
    std::atomic<bool> boxUp{false};
    std::atomic<bool> done{false};
    QElapsedTimer sinceDone;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        boxUp = boxUp || box;
        // Any box after the first fails the test; dismissed, it does not hang it. So does
        // input that never came through, leaving a window up long after the hand is done.
        if (done && !sinceDone.isValid()) {
            sinceDone.start();
        }
        const bool stuck = sinceDone.isValid() && sinceDone.elapsed() > 15000;
        if (boxes.shown > 1 || stuck) {
            line.timer()->stop();
        }
        if (box && (boxes.shown > 1 || stuck)) {
            box->buttons().first()->click();
        } else if (QWidget* popup = QApplication::activePopupWidget(); popup && stuck) {
            popup->close();
        } else if (QWidget* window = QApplication::activeModalWidget(); window && stuck) {
            window->close();
        }
    });
    watch.start(20);

    QueuedInput queue;
    queue.panel = &line.panel;
    // The events the hand makes name the keyboard: made here, not on the hand's thread.
    QInputDevice::primaryKeyboard();
    QPointingDevice::primaryPointingDevice();
    QElapsedTimer sinceOk;
    std::thread hand([&] {
        const auto pause = [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        };
        const auto press = [&](const QString& to, int code, const QString& text = QString(),
                               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            queue.post(to, key(QEvent::KeyPress, code, text, modifiers));
            queue.post(to, key(QEvent::KeyRelease, code, text, modifiers));
        };
        for (int i = 0; i < 1000 && !boxUp; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        press(QStringLiteral("box"), Qt::Key_Return);
        pause();
        auto* menu =
            new QContextMenuEvent(QContextMenuEvent::Keyboard, QPoint(10, 10), QPoint(10, 10));
        menu->setTimestamp(static_cast<quint64>(StaleInputFilter::nowMs()));
        queue.post(QStringLiteral("panel"), menu);
        pause();
        press(QStringLiteral("menu"), Qt::Key_Down);
        pause();
        press(QStringLiteral("menu"), Qt::Key_Return);
        pause();
        press(QStringLiteral("device"), Qt::Key_A, QString(), Qt::ControlModifier);
        for (const QChar c : healthyPath) {
            press(QStringLiteral("device"), Qt::Key_unknown, QString(c));
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        pause();
        press(QStringLiteral("device"), Qt::Key_Return);
        done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(boxUp, 20000);
    sinceOk.start();
    QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
    hand.join();
    // No key was lost: the whole device name reached the field, and was chosen.
    QTRY_COMPARE_WITH_TIMEOUT(line.panel.MSComm1.deviceChoice(), healthyPath, 30000);
    qInfo("chosen %.1f s after the box came up", double(sinceOk.elapsed()) / 1000.0);
    QCOMPARE(boxes.shown, 1);
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("读取超时！")});
    // The chosen controller answers: the lamps light again.
    QTRY_COMPARE_WITH_TIMEOUT(line.row('Y'), QStringLiteral("10000001"), 10000);
    line.timer()->stop();
    watch.stop();
    QCOMPARE(boxes.shown, 1);
}

void tst_frmMain::noReadingBehindABox_data() {
    QTest::addColumn<QString>("button"); // empty: the poll fails
    QTest::addColumn<QString>("message");
    QTest::newRow("the poll times out") << QString() << QStringLiteral("读取超时！");
    QTest::newRow("a force times out") << QStringLiteral("Y2onCmd") << QStringLiteral("置位超时！");
}

void tst_frmMain::noReadingBehindABox() {
    QFETCH(QString, button);
    QFETCH(QString, message);
    // The monitor starts with no rows kept by the row before.
    QSettings(QStringLiteral("lampbench"), QStringLiteral("lampbench")).clear();
    PanelLine line;
    line.plc.setByte(0xA0, 0xFF);
    line.plc.setByte(0x80, 0xFF);
    line.panel.openMonitor();
    auto* monitor = line.panel.findChild<DeviceMonitor*>();
    QVERIFY(monitor->addRow(QStringLiteral("Y3")));
    auto* rows = monitor->findChild<QTableWidget*>(QStringLiteral("monitorRows"));
    line.panel.Timer1_Timer();
    QCOMPARE(line.row('Y'), QStringLiteral("11111111"));
    QCOMPARE(rows->item(0, 2)->text(), QStringLiteral("1"));

    // While the box is up, nothing claims a reading.
    line.plc.injectFault(simulator::Fault::Silence, -1);
    if (button.isEmpty()) {
        line.panel.Timer1_Timer();
    } else {
        line.panel.findChild<QPushButton*>(button)->click();
    }
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    QCOMPARE(box->text(), message);
    QCOMPARE(line.row('Y') + line.row('X') + QLatin1Char(' ') + rows->item(0, 2)->text(),
             QStringLiteral("---------------- ") + DeviceMonitor::noReadingText());
    box->buttons().first()->click();
    line.plc.clearFault();
}

void tst_frmMain::aCommandsFailureStaysUntilOk() {
    // The line drops during a force: the box says so, the polls that fail behind it do not
    // replace its text, and when the line is back it stays up until the operator's OK.
    PanelLine line;
    line.plc.setByte(0xA0, 0x00);
    line.panel.Timer1_Timer();
    QCOMPARE(line.row('Y'), QStringLiteral("00000000"));
    line.plc.injectFault(simulator::Fault::Silence, -1);
    line.panel.findChild<QPushButton*>(QStringLiteral("Y2onCmd"))->click();
    QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("置位超时！"));
    line.panel.Timer1_Timer();
    line.panel.Timer1_Timer();
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("置位超时！"));
    line.plc.clearFault();
    line.panel.Timer1_Timer();
    QCOMPARE(line.row('Y'), QStringLiteral("00000000"));
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QCOMPARE(box->text(), QStringLiteral("置位超时！"));
    box->buttons().first()->click();
}

void tst_frmMain::cleanup() {
    // One list: the beginning and the end of two lists asked for apart are no range.
    const auto noneVisible = [] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::none_of(windows.cbegin(), windows.cend(),
                            [](QWidget* w) { return w->isVisible(); });
    };
    QTRY_VERIFY(noneVisible());
}

QTEST_MAIN(tst_frmMain)
#include "tst_frmmain.moc"
