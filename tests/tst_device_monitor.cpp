// SPDX-License-Identifier: MIT
#include "desktop/StaleInput.h"
#include "monitor/DeviceMonitor.h"
#include "monitor/LinkStatistics.h"
#include "monitor/MonitorLog.h"
#include "monitor/RowSettings.h"
#include "points/PointList.h"
#include "readings/EventFile.h"
#include "tests/support/BoxGuard.h"
#include "tests/support/CliRun.h"
#include "tests/support/PanelLine.h"
#include "tests/support/RecordedMessages.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

// The device monitor: its rows and types, the live values the panel's poll reads into it,
// a failed read, a write by Enter, and the rows kept between runs.
class tst_DeviceMonitor : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once, before the first test.
    void initTestCase();
    // Qt Test runs this before each test, and again before each data row of a test.
    void init();
    void rowsAndTypes_data();
    void rowsAndTypes();
    void namesAsTheCliTakesThem_data();
    void namesAsTheCliTakesThem();
    void savedRowsLoad();
    void liveValuesInFewFrames();
    void failedReadShowsNoReading();
    void enterWrites_data();
    void enterWrites();
    void editingOnPurpose_data();
    void editingOnPurpose();
    void staleEnterWritesNothing();
    void refusedValues_data();
    void refusedValues();
    void refusalHoldsUpNoPoll();
    void wheelChangesNothing();
    void closesWithThePanel_data();
    void closesWithThePanel();
    void deleteAndLook();
    void openedFromTheMenu();
    void rowsAreKept();
    void logOfThePolls();
    void byteOrderMarkChosen();
    void closedMonitorKeepsItsLog();
    void pollPeriodSet();
    void aDeviceListedOnceAndCtrlSSaves();
    void lineStatusAndStatistics();
    void listSavedOpenedAndWatched();
    void listRefusedKeepsTheRows();
    void limitsShowRedAndAreLogged();
    void specialRelaysAndBitsOfWords();
    void rangesAddTheirRows_data();
    void rangesAddTheirRows();
    void pastedColumnAndCopiedRows();
    void importedCommentsBecomeLabels();
    void bitAlarmsShowAndAreLogged();
    void bitTextsAndAlarmSetInTheDialog();
    // Qt Test runs this after each test and data row, also after one that failed.
    void cleanup();

private:
    // Holds the settings of the whole run, and is deleted with the test object at its end.
    QTemporaryDir m_settings;
};

namespace {

// Goes through the panel, as the menu does. The monitor is a child of the panel, so the pointer
// holds as long as the PanelLine does, even while the monitor's window is closed.
DeviceMonitor* openMonitor(PanelLine& line) {
    line.panel.openMonitor();
    return line.panel.findChild<DeviceMonitor*>();
}

// The columns the tests use by number are 0 the device, 1 the type, 2 the value, 3 the unit and 4
// the label.
QTableWidget* table(DeviceMonitor* monitor) {
    return monitor->findChild<QTableWidget*>(QStringLiteral("monitorRows"));
}

QString value(DeviceMonitor* monitor, int row) {
    return table(monitor)->item(row, 2)->text();
}

// The editor of the value of row `row`, opened as a double-click opens it, its text
// selected; nothing when no editor opens.
QLineEdit* editValue(DeviceMonitor* monitor, int row) {
    QTableWidget* rows = table(monitor);
    // Made the current cell first, as a click would make it. The editor then appears as a child of
    // the table's viewport, which is where it is looked for.
    rows->setCurrentCell(row, 2);
    rows->editItem(rows->item(row, 2));
    auto* editor = rows->viewport()->findChild<QLineEdit*>();
    if (editor) {
        // With the old text selected, the keys typed next replace it rather than join it.
        editor->selectAll();
    }
    return editor;
}

// Opens a list of `rows` (the JSON of its rows) in the monitor.
bool openRows(DeviceMonitor* monitor, const QByteArray& rows) {
    // One folder for all calls, kept until the program ends. The file in it is written anew each
    // time, so a list opened earlier no longer has its old rows on disk.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rows.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(R"({"format": "lampbench-list", "version": 1, "rows": [)" + rows + "]}");
    // Closed before the monitor opens it, so that the bytes have left the buffer.
    file.close();
    return monitor->openList(path);
}

// The text of the box that comes up while `step` runs, answered with its first button.
template <typename Step> QString boxDuring(QObject* context, Step step) {
    QString shown;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, context, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->buttons().first()->click();
        }
    });
    answer.start(10);
    step();
    return shown;
}

// The controller holds D100 = 1234, D101 = 5, C200 = 100000, and Y3 on.
void fill(simulator::VirtualController& plc) {
    // Words lie low byte first: D2 04 is 0x04D2 = 1234 and 05 00 is 5. D100 is at 0x1000 + 2 * 100
    // = 0x10C8, with D101 right after it.
    plc.poke(false, 0x10C8, "D2040500");
    // Four bytes, low byte first: 0x000186A0 = 100000.
    plc.poke(false, 0x0C00, "A0860100");
    // The byte holds Y0-Y7, one bit each; 0x08 is bit 3, so Y3.
    plc.setByte(0xA0, 0x08);
}

} // namespace

void tst_DeviceMonitor::initTestCase() {
    // Must come before the first QSettings is made, because the path does not reach objects that
    // already exist. With it the tests work on settings in the temporary folder, where settings
    // are kept as files.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
}

void tst_DeviceMonitor::init() {
    // The rows, the poll period and the log's choices are kept in these settings, so one test's
    // would otherwise show up in the next.
    QSettings(QStringLiteral("lampbench"), QStringLiteral("lampbench")).clear();
}

void tst_DeviceMonitor::rowsAndTypes_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("type"); // empty: the default
    QTest::addColumn<bool>("added");
    QTest::addColumn<QString>("shownType");
    // Typed in small letters on purpose: the row must show D100.
    QTest::newRow("a data register, int16") << "d100" << QString() << true << "int16";
    QTest::newRow("a 32-bit counter, int32") << "C200" << QString() << true << "int32";
    QTest::newRow("a float") << "D0"
                             << "float" << true << "float";
    QTest::newRow("a bit") << "Y3" << QString() << true << "位";
    // C200 is a 32-bit counter, and a 16-bit type would show half of its value.
    QTest::newRow("int16 does not fit C200") << "C200"
                                             << "int16" << false << QString();
    QTest::newRow("no device") << "Q7" << QString() << false << QString();
    // Even a type that is valid for a register is refused for a bit, rather than ignored.
    QTest::newRow("a bit has no type") << "Y3"
                                       << "int16" << false << QString();
}

void tst_DeviceMonitor::rowsAndTypes() {
    QFETCH(QString, device);
    QFETCH(QString, type);
    QFETCH(bool, added);
    PanelLine line;
    DeviceMonitor* monitor = openMonitor(line);
    QCOMPARE(monitor->addRow(device, type), added);
    QCOMPARE(table(monitor)->rowCount(), added ? 1 : 0);
    if (added) {
        // Whatever the case typed, the row carries the name in capitals.
        QCOMPARE(table(monitor)->item(0, 0)->text(), device.toUpper());
        // A row whose type can be chosen has a box named after its row number. A bit has no
        // choice, and its type is plain text in column 1.
        auto* choice = monitor->findChild<QComboBox*>(QStringLiteral("type0"));
        QTEST(choice ? choice->currentText() : table(monitor)->item(0, 1)->text(), "shownType");
        // No poll has run yet, so the new row must show the text for no reading and not a 0.
        QCOMPARE(value(monitor, 0), DeviceMonitor::noReadingText());
    }
}

void tst_DeviceMonitor::namesAsTheCliTakesThem_data() {
    QTest::addColumn<QString>("typed");  // into the field, then Enter
    QTest::addColumn<QString>("device"); // the row's; empty: refused
    QTest::addColumn<QString>("shown");  // its type, or the line under the field
    QTest::newRow("a timer's contact") << "TS5"
                                       << "TS5"
                                       << "位";
    QTest::newRow("a float, with the bridge's suffix") << "d0:float"
                                                       << "D0"
                                                       << "float";
    QTest::newRow("a counter's value") << "C200"
                                       << "C200"
                                       << "int32";
    QTest::newRow("no device") << "Z9" << QString() << "'Z9' is no device";
    // An int32 takes two registers, and there is no timer value after T255 for the second half.
    QTest::newRow("a 32-bit value past its row")
        << "T255:int32" << QString() << "'T255:int32': a value of int32 runs past T255";
    QTest::newRow("no such type") << "D0:real" << QString() << "'D0:real': the type is none of";
    // The refusal names the range that is allowed, so the user sees what to type instead.
    QTest::newRow("past its kind's range") << "S1280" << QString() << "'S1280' is outside S0-S999";
}

void tst_DeviceMonitor::namesAsTheCliTakesThem() {
    QFETCH(QString, typed);
    QFETCH(QString, device);
    QFETCH(QString, shown);
    PanelLine line;
    DeviceMonitor* monitor = openMonitor(line);
    auto* field = monitor->findChild<QLineEdit*>(QStringLiteral("newDevice"));
    auto* refusal = monitor->findChild<QLabel*>(QStringLiteral("deviceRefusal"));
    QVERIFY(field && refusal);
    // Measured before the refusal appears: a long line of text must not push the window wider.
    const int width = monitor->width();
    QTest::keyClicks(field, typed);
    QTest::keyClick(field, Qt::Key_Return);
    if (device.isEmpty()) {
        // Refused, with one line that says why; the name stays to be mended.
        QCOMPARE(table(monitor)->rowCount(), 0);
        QVERIFY(refusal->isVisible());
        // The layout may need a turn of the event loop to settle, so the width is tried for a
        // while.
        QTRY_COMPARE(monitor->width(), width);
        QVERIFY2(refusal->text().startsWith(shown), qPrintable(refusal->text()));
        QVERIFY(!refusal->text().contains(QLatin1Char('\n')));
        QCOMPARE(field->text(), typed);
        // What is typed next replaces it, and is not joined onto it.
        QTest::keyClicks(field, QStringLiteral("D100"));
        QTest::keyClick(field, Qt::Key_Return);
        // From here a refused case goes on as if D100 had been asked for, so the checks below
        // serve both kinds of case.
        device = QStringLiteral("D100");
        shown = QStringLiteral("int16");
    }
    QCOMPARE(table(monitor)->rowCount(), 1);
    QCOMPARE(table(monitor)->item(0, 0)->text(), device);
    auto* choice = monitor->findChild<QComboBox*>(QStringLiteral("type0"));
    QCOMPARE(choice ? choice->currentText() : table(monitor)->item(0, 1)->text(), shown);
    // A name that was taken leaves the field, which is ready for the next one.
    QCOMPARE(field->text(), QString());
    QVERIFY(!refusal->isVisible());
}

void tst_DeviceMonitor::savedRowsLoad() {
    // Rows kept by earlier versions load as they were kept; a row no version could keep is
    // left out.
    QSettings(QStringLiteral("lampbench"), QStringLiteral("lampbench"))
        .setValue(QStringLiteral("monitor/rows"),
                  QStringList{"D100:int16", "Y3", "C200:int32", "D0:float", "X7", "T5:hex",
                              "T255:int32"});
    // Opened after the settings were written, since the rows are taken from them when the monitor
    // comes up.
    PanelLine line;
    DeviceMonitor* monitor = openMonitor(line);
    QStringList kept;
    for (const MonitorRow& row : monitor->rows()) {
        kept << row.saved();
    }
    // T255:int32 is the one left out: its second word would lie past the last timer. The others
    // keep their order and types.
    QCOMPARE(kept, (QStringList{"D100:int16", "Y3", "C200:int32", "D0:float", "X7", "T5:hex"}));
}

void tst_DeviceMonitor::liveValuesInFewFrames() {
    PanelLine line;
    RecordedMessages messages;
    fill(line.plc);
    DeviceMonitor* monitor = openMonitor(line);
    for (const char* device : {"D100", "D101", "C200", "Y3"}) {
        QVERIFY(monitor->addRow(QString::fromLatin1(device)));
    }
    // Empties the record of what was sent, so that the count below covers one poll.
    line.plc.takeReceived();
    // The poll is called directly, while the timer stands still: it has finished when the call
    // returns, and no second poll can slip in.
    line.panel.Timer1_Timer();
    QCOMPARE(value(monitor, 0), QStringLiteral("1234"));
    QCOMPARE(value(monitor, 1), QStringLiteral("5"));
    QCOMPARE(value(monitor, 2), QStringLiteral("100000"));
    QCOMPARE(value(monitor, 3), QStringLiteral("1"));
    // Y and X as ever, then the rows: D100 and D101 in one frame, C200 and Y0-Y7 in theirs.
    const QByteArray sent = QByteArray::fromStdString(line.plc.takeReceived());
    // 0x02 opens each frame, so counting it counts the frames: Y, X, then D100 with D101, C200 and
    // Y0-Y7.
    QCOMPARE(int(sent.count('\x02')), 2 + 3);
    // A read from address 10C8 of 04 bytes: D100 and D101 lie side by side and share one frame.
    QVERIFY(sent.contains("010C804"));
    // Another type, the same bytes: shown anew at the next poll.
    monitor->findChild<QComboBox*>(QStringLiteral("type0"))->setCurrentText(QStringLiteral("hex"));
    line.panel.Timer1_Timer();
    // 1234 = 0x04D2, written with four digits as a 16-bit value.
    QCOMPARE(value(monitor, 0), QStringLiteral("0x04D2"));
    // Changing the type must not bring up a message.
    QVERIFY(messages.texts.isEmpty());
}

void tst_DeviceMonitor::failedReadShowsNoReading() {
    PanelLine line;
    RecordedMessages messages;
    fill(line.plc);
    DeviceMonitor* monitor = openMonitor(line);
    QVERIFY(monitor->addRow(QStringLiteral("D100")));
    QVERIFY(monitor->addRow(QStringLiteral("D1000"))); // FX3U/FX3G only; this is an fx2n
    line.panel.Timer1_Timer();
    // The refused frame leaves its row without a reading, never a stale number, and says why.
    QCOMPARE(value(monitor, 1), DeviceMonitor::noReadingText());
    // The poll goes through although one frame is refused: the message names the device and the
    // reason.
    QCOMPARE(messages.texts,
             QStringList{QStringLiteral(
                 "PLC 拒绝了 D1000 的读写：只有 FX3U/FX3G 系列控制器有这些软元件！")});
    // Once, while it stays the same.
    line.panel.Timer1_Timer();
    // The count stays at 1 after the second poll: the same refusal at every tick would bury the
    // operator in messages.
    QCOMPARE(messages.texts.size(), 1);

    // A line that goes silent: no row keeps its last number.
    line.panel.Timer1_Timer();
    // D100 has been read well by now, so there is a number on the screen that must go.
    line.plc.injectFault(simulator::Fault::Silence);
    line.panel.Timer1_Timer();
    QCOMPARE(value(monitor, 0), DeviceMonitor::noReadingText());
}

void tst_DeviceMonitor::enterWrites_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("memory"); // after, the device's bytes; empty: see messages
    QTest::addColumn<QStringList>("messages");
    // -5 is 0xFFFB as a 16-bit value, and the low byte goes first: FB FF.
    QTest::newRow("a word") << "D100"
                            << "-5"
                            << "FBFF" << QStringList();
    // All four bytes are written. With two, the upper half of the old 100000 would remain.
    QTest::newRow("a 32-bit counter") << "C200"
                                      << "7"
                                      << "07000000" << QStringList();
    // The byte of Y0-Y7 goes from 0x08 to 0x00: Y3 is cleared.
    QTest::newRow("a bit forced off") << "Y3"
                                      << "0"
                                      << "00" << QStringList();
    // Written in the row's units, scaled back: 23.5 at a gain of 0.1 is 235.
    QTest::newRow("a scaled word") << R"({"device": "D100", "gain": 0.1, "unit": "°C"})"
                                   << "23.5"
                                   << "EB00" << QStringList();
    // Refused as a button's command is, and told why: the poll's read of it, then the write.
    const QString onlyFx3u =
        QStringLiteral("PLC 拒绝了 D1000 的读写：只有 FX3U/FX3G 系列控制器有这些软元件！");
    // D1000 is out of this controller's reach, so the poll's read brings the message once and the
    // write brings it again. The repeat is not held back, because the user asked for the write.
    QTest::newRow("refused, and why") << "D1000"
                                      << "1" << QString() << QStringList{onlyFx3u, onlyFx3u};
}

void tst_DeviceMonitor::enterWrites() {
    QFETCH(QString, device);
    QFETCH(QString, typed);
    QFETCH(QString, memory);
    PanelLine line;
    RecordedMessages messages;
    fill(line.plc);
    DeviceMonitor* monitor = openMonitor(line);
    // A row of a list, or one added by name.
    QVERIFY(device.startsWith('{') ? openRows(monitor, device.toUtf8()) : monitor->addRow(device));
    // One poll first, so that the edit starts from a live value, as in use.
    line.panel.Timer1_Timer();
    QTableWidget* rows = table(monitor);
    QLineEdit* editor = editValue(monitor, 0);
    QVERIFY(editor);
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    // The edit ends, and its value is written, once the view takes the Enter in.
    QTRY_COMPARE(rows->viewport()->findChild<QLineEdit*>(), nullptr);
    QTEST(messages.texts, "messages");
    // The row itself says where its bytes are and how many, so the same check serves a word, a
    // counter and a bit.
    const MonitorRow row = monitor->rows().first();
    if (!memory.isEmpty()) {
        QCOMPARE(QString::fromStdString(line.plc.peek(row.span.extended, row.span.address,
                                                      std::size_t(row.span.bytes))),
                 memory);
    }
}

void tst_DeviceMonitor::editingOnPurpose_data() {
    QTest::addColumn<QString>("keys"); // typed on the selected value, one key each
    QTest::addColumn<bool>("editing"); // an editor is open after them
    // A stray key on a selected value, then Enter: Enter begins an edit, nothing is written.
    QTest::newRow("7, Enter") << "7\n" << true;
    // A key typed on the selected value opens no editor, so a number cannot be begun by accident.
    QTest::newRow("a stray key") << "7" << false;
    QTest::newRow("F2") << "\t" << true; // \t stands for F2 here
    // Enter opens the editor, the 7 goes into it, and Esc drops the edit.
    QTest::newRow("Enter, 7, Esc") << "\n7\e" << false;
}

void tst_DeviceMonitor::editingOnPurpose() {
    QFETCH(QString, keys);
    QFETCH(bool, editing);
    PanelLine line;
    RecordedMessages messages;
    fill(line.plc);
    DeviceMonitor* monitor = openMonitor(line);
    QVERIFY(monitor->addRow(QStringLiteral("D100")));
    line.panel.Timer1_Timer();
    QTableWidget* rows = table(monitor);
    rows->setFocus();
    // The value is chosen, but no editor is open yet.
    rows->setCurrentCell(0, 2);
    line.plc.takeReceived();
    for (const QChar c : keys) {
        // Looked up anew for each key, because the key before may have opened or closed the
        // editor. The key goes where the keyboard would send it: to the editor if there is one,
        // else to the table.
        QWidget* to = rows->viewport()->findChild<QLineEdit*>();
        if (!to) {
            to = rows;
        }
        if (c == QLatin1Char('\n')) {
            QTest::keyClick(to, Qt::Key_Return);
        } else if (c == QLatin1Char('\t')) {
            QTest::keyClick(to, Qt::Key_F2);
        } else if (c == QLatin1Char('\x1b')) {
            QTest::keyClick(to, Qt::Key_Escape);
        } else {
            QTest::keyClick(to, c.toLatin1());
        }
    }
    // Lets the table finish what the last key left in the queue, such as taking down a closed
    // editor.
    QCoreApplication::processEvents();
    auto* editor = rows->viewport()->findChild<QLineEdit*>();
    // An editor that was closed may still exist for a moment, so being there is not enough: it
    // must be visible.
    QCOMPARE(editor && editor->isVisible(), editing);
    // Not one byte went to the controller, whichever keys were pressed.
    QCOMPARE(line.plc.takeReceived(), std::string());
    // D100 still holds 1234.
    QCOMPARE(line.plc.peek(false, 0x10C8, 2), std::string("D204"));
    QVERIFY(messages.texts.isEmpty());
}

void tst_DeviceMonitor::staleEnterWritesNothing() {
    // An Enter that waited in the queue while an exchange blocked the window is a write
    // aimed at a window that did not answer: dropped. The typing before it is kept.
    PanelLine line;
    RecordedMessages messages;
    fill(line.plc);
    DeviceMonitor* monitor = openMonitor(line);
    QVERIFY(monitor->addRow(QStringLiteral("D101")));
    line.panel.Timer1_Timer();
    line.plc.takeReceived();
    QLineEdit* editor = editValue(monitor, 0);
    QVERIFY(editor);
    // Posts a key as if it had been pressed `age` milliseconds ago, by the same clock the filter
    // reads. The events are made with new because postEvent takes them over and deletes them.
    const auto key = [&](int code, const QString& text, qint64 age) {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            auto* event = new QKeyEvent(type, code, Qt::NoModifier, text);
            event->setTimestamp(static_cast<quint64>(StaleInputFilter::nowMs() - age));
            QCoreApplication::postEvent(editor, event);
        }
    };
    // One fresh 5 and one that is 2 s old: both are typing, and both must arrive.
    key(Qt::Key_5, QStringLiteral("5"), 0);
    key(Qt::Key_5, QStringLiteral("5"), 2000);
    // The same age as the second 5, but an Enter would write, so this one is dropped.
    key(Qt::Key_Return, QStringLiteral("\r"), 2000);
    QCoreApplication::processEvents();
    // A second round, for what the first one put into the queue.
    QCoreApplication::processEvents();
    // Both digits are there, and the 5 shown before is gone because it was selected when the
    // typing began.
    QCOMPARE(editor->text(), QStringLiteral("55"));
    QVERIFY(editor->isVisible());
    // The edit is still open and nothing was sent: the dropped Enter neither wrote nor closed it.
    QCOMPARE(line.plc.takeReceived(), std::string());
    // A fresh Enter writes it.
    key(Qt::Key_Return, QStringLiteral("\r"), 0);
    // 55 is 0x37, so D101 holds 37 00. The edit is committed in a later turn of the event loop,
    // hence the waiting.
    QTRY_COMPARE(line.plc.peek(false, 0x10CA, 2), std::string("3700"));
    QVERIFY(messages.texts.isEmpty());
}

void tst_DeviceMonitor::refusedValues_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("why");
    // 70000 is above 32767. It must be refused, not cut down to its lower 16 bits.
    QTest::newRow("too big for int16")
        << "D100"
        << "70000" << QStringLiteral("“70000”不是 int16 的值：应为 -32768 至 32767 的整数");
    QTest::newRow("no number") << "D100"
                               << "abc"
                               << QStringLiteral(
                                      "“abc”不是 int16 的值：应为 -32768 至 32767 的整数");
    QTest::newRow("no bit") << "Y3"
                            << "2" << QStringLiteral("“2”不是位的值：应为 0 或 1（ON 或 OFF）");
    // With a gain of 0.1 the register holds ten times what the row shows, so a typed value is
    // divided by 0.1 before it is written.
    const QString tenths = QStringLiteral(R"({"device": "D100", "gain": 0.1})");
    // 23.55 / 0.1 = 235.5, which no integer register can hold. It is refused rather than rounded.
    QTest::newRow("no whole reading")
        << tenths << "23.55"
        << QStringLiteral("“23.55”不是 D100 的值：按增益 0.1、偏移 0 换算后不是整数");
    // 3276.8 / 0.1 = 32768, one more than an int16 holds. The message gives that converted number,
    // since the typed one looks small enough.
    QTest::newRow("scaled, too big")
        << tenths << "3276.8"
        << QStringLiteral("“3276.8”不是 D100 的值：换算为 32768，应为 -32768 至 32767 的整数");
    QTest::newRow("scaled, no number")
        << tenths << "warm" << QStringLiteral("“warm”不是 D100 的值：应为数");
}

void tst_DeviceMonitor::refusedValues() {
    QFETCH(QString, device);
    QFETCH(QString, typed);
    PanelLine line;
    RecordedMessages messages;
    fill(line.plc);
    DeviceMonitor* monitor = openMonitor(line);
    QVERIFY(device.startsWith('{') ? openRows(monitor, device.toUtf8()) : monitor->addRow(device));
    line.panel.Timer1_Timer();
    // Forgets the poll's frames, so that whatever is recorded at the end would come from the
    // refused value.
    line.plc.takeReceived();
    QLineEdit* editor = editValue(monitor, 0);
    QVERIFY(editor);
    QTest::keyClicks(editor, typed);
    // The edit is confirmed once the view takes the Enter in: the box comes then.
    QString shown;
    QTimer answer;
    // Answers the box as soon as it is the active modal window. Nobody is there to click, so
    // without this the box would stay up.
    connect(&answer, &QTimer::timeout, this, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->buttons().first()->click();
        }
    });
    // Started before the Enter, so that the answer is ready when the box comes.
    answer.start(10);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!shown.isEmpty());
    // Compares the text of the box with the row's "why" column.
    QTEST(shown, "why");
    // The refusal comes before the line is used: nothing was sent.
    QCOMPARE(line.plc.takeReceived(), std::string());
}

void tst_DeviceMonitor::refusalHoldsUpNoPoll() {
    // The box that refuses what the operator typed waits for the operator; the poll does not.
    PanelLine line;
    RecordedMessages messages;
    fill(line.plc);
    DeviceMonitor* monitor = openMonitor(line);
    QVERIFY(monitor->addRow(QStringLiteral("D100")));
    line.panel.Timer1_Timer();
    // The number shown before the box, to be told from the 57 that must replace it.
    QCOMPARE(value(monitor, 0), QStringLiteral("1234"));
    BoxGuard guard(line.timer(), 30000);
    QLineEdit* editor = editValue(monitor, 0);
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("70000"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The box must be open without a loop of its own: a box run with exec() would hold the test
    // inside this wait until somebody closed it.
    QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box->text().contains(QStringLiteral("70000")));

    // The controller's D100 changes while the box is up: the row follows.
    line.plc.poke(false, 0x10C8, "3900");
    // Here the real timer has to drive the poll, since the question is whether it goes on ticking
    // behind the box.
    line.timer()->start();
    // 0x39 = 57, the value put into D100 while the box was up.
    QTRY_COMPARE_WITH_TIMEOUT(value(monitor, 0), QStringLiteral("57"), 10000);
    QVERIFY(guard.isActive());
    // The same box is still waiting, so the new value did not come from its being closed.
    QCOMPARE(QApplication::activeModalWidget(), box);
    // Stopped before the box is answered, so no poll runs during the last checks.
    line.timer()->stop();
    guard.stop();
    box->buttons().first()->click();
    // The outputs' byte is as fill() left it, with Y3 on.
    QCOMPARE(line.plc.byte(0xA0), std::uint8_t(0x08));
    QVERIFY(messages.texts.isEmpty());
}

void tst_DeviceMonitor::wheelChangesNothing() {
    // The wheel turned over a row's type, or the log's choice of files, on its way down the
    // window: nothing changes.
    PanelLine line;
    DeviceMonitor* monitor = openMonitor(line);
    QVERIFY(monitor->addRow(QStringLiteral("D512")));
    monitor->show();
    // The two boxes stand for the two places: one sits inside a table row, the other among the
    // log's controls.
    for (const char* name : {"type0", "logSplit"}) {
        auto* box = monitor->findChild<QComboBox*>(QLatin1String(name));
        QVERIFY2(box, name);
        const QString before = box->currentText();
        // One notch down, up and down again. Where there is an entry below, a box that took the
        // wheel would end one entry further on.
        for (const int delta : {-120, 120, -120}) {
            QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(),
                              QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            // sendEvent delivers at once, so the text can be compared right after the three turns.
            QApplication::sendEvent(box, &wheel);
        }
        QCOMPARE(box->currentText(), before);
    }
    // The row itself is checked too: the type it reads with is still int16, not just the text in
    // the box.
    QCOMPARE(monitor->rows().first().type, ValueType::Int16);
}

void tst_DeviceMonitor::closesWithThePanel_data() {
    QTest::addColumn<bool>("exit"); // else the close box
    QTest::newRow("退出") << true;
    QTest::newRow("the close box") << false;
}

void tst_DeviceMonitor::closesWithThePanel() {
    QFETCH(bool, exit);
    PanelLine line;
    fill(line.plc);
    DeviceMonitor* monitor = openMonitor(line);
    QVERIFY(monitor->addRow(QStringLiteral("D101")));
    line.panel.Timer1_Timer();
    QTableWidget* rows = table(monitor);
    rows->setCurrentCell(0, 2);
    // An edit is left open on purpose, as when the operator leaves in the middle of one.
    rows->editItem(rows->item(0, 2));
    // The two ways out of the panel, its exit button and closing its window, must end in the same
    // state.
    if (exit) {
        line.panel.findChild<QPushButton*>(QStringLiteral("ExitCmd"))->click();
    } else {
        line.panel.close();
    }
    // The monitor is a window of its own, and it must not outlive the panel on the screen.
    QVERIFY(!monitor->isVisible());
    // An edit begun before cannot write after.
    if (auto* editor = rows->viewport()->findChild<QLineEdit*>()) {
        editor->setText(QStringLiteral("55"));
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // Clears the record after the closing, so that only what follows is looked at.
    line.plc.takeReceived();
    // The request to write is sent out by hand, past the editor: even if one still arrives, the
    // closed panel must not act on it.
    emit monitor->writeAsked(monitor->rows().first(), QStringLiteral("55"));
    QCOMPARE(line.plc.takeReceived(), std::string());
    // D101 still holds 5, the value from fill().
    QCOMPARE(line.plc.peek(false, 0x10CA, 2), std::string("0500"));
}

void tst_DeviceMonitor::deleteAndLook() {
    QPoint place;
    QSize size;
    {
        PanelLine line;
        fill(line.plc);
        DeviceMonitor* monitor = openMonitor(line);
        // Opened beside the panel, never over it.
        QVERIFY(!monitor->frameGeometry().intersects(line.panel.frameGeometry()));
        for (const char* device : {"D100", "D101", "C200", "Y3"}) {
            QVERIFY(monitor->addRow(QString::fromLatin1(device)));
        }
        line.panel.Timer1_Timer();
        QTableWidget* rows = table(monitor);
        // Numbers stand to the right, so that their digits line up from row to row.
        QVERIFY(rows->item(0, 2)->textAlignment() & Qt::AlignRight);
        // Delete removes the rows selected.
        rows->setFocus();
        // Chooses D101, and the next step adds C200 to the choice; calling selectRow a second time
        // would replace the first row.
        rows->selectRow(1);
        rows->selectionModel()->select(rows->model()->index(2, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::keyClick(rows, Qt::Key_Delete);
        QStringList left;
        for (const MonitorRow& row : monitor->rows()) {
            left << row.name;
        }
        // Two rows went with one key press, and the rows around them stay in order. Removing from
        // the top down without care would shift the second row's number.
        QCOMPARE(left, (QStringList{"D100", "Y3"}));
        monitor->resize(500, 300);
        monitor->move(40, 30);
        // Read back from the window rather than taken as 40 and 30, because the window system may
        // place it elsewhere.
        place = monitor->pos();
        size = monitor->size();
        // Closed before the panel goes away, as a user would, so that size and place are kept.
        monitor->close();
    }
    // Size and place are kept.
    PanelLine line;
    DeviceMonitor* monitor = openMonitor(line);
    // A new panel with a new monitor: size and place can only come from the settings.
    QCOMPARE(monitor->size(), size);
    QCOMPARE(monitor->pos(), place);
}

void tst_DeviceMonitor::openedFromTheMenu() {
    PanelLine line;
    // Queued before the menu is opened, because the menu runs its own event loop while it is up.
    // This step runs inside that loop; set up afterwards, it would come too late.
    QTimer::singleShot(0, this, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("软元件监视…"));
        // trigger() does what a click on the entry does, and close() then ends the menu's loop, so
        // that the event sent below returns.
        menu->actions().at(1)->trigger();
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                            line.panel.mapToGlobal(QPoint(10, 10)));
    // Returns once the menu is closed, so the monitor can be checked right after it.
    QApplication::sendEvent(&line.panel, &event);
    auto* monitor = line.panel.findChild<DeviceMonitor*>();
    QVERIFY(monitor && monitor->isVisible());
    QCOMPARE(monitor->windowTitle(), QStringLiteral("软元件监视"));
}

void tst_DeviceMonitor::rowsAreKept() {
    {
        PanelLine line;
        DeviceMonitor* monitor = openMonitor(line);
        QVERIFY(monitor->addRow(QStringLiteral("D100")));
        QVERIFY(monitor->addRow(QStringLiteral("D0"), QStringLiteral("float")));
        QVERIFY(monitor->addRow(QStringLiteral("Y3")));
        // The current cell is in row 1, so the button removes D0:float and leaves the rows on both
        // sides of it.
        table(monitor)->setCurrentCell(1, 0);
        QTest::mouseClick(monitor->findChild<QPushButton*>(QStringLiteral("removeRow")),
                          Qt::LeftButton);
    }
    PanelLine line;
    DeviceMonitor* monitor = openMonitor(line);
    QStringList kept;
    for (const MonitorRow& row : monitor->rows()) {
        kept << row.saved();
    }
    // A bit is kept by its name alone, a register with its type.
    QCOMPARE(kept, (QStringList{"D100:int16", "Y3"}));
    // With their settings.
    QVERIFY(openRows(monitor, R"({"device": "D100", "label": "炉温", "gain": 0.1, "high": 100})"));
    PanelLine again;
    // The first panel is still open at this point, so the rows must have been kept when the list
    // was opened, not when the monitor closes. value(0) gives an empty row if nothing was kept,
    // and the checks below then fail without a crash.
    const MonitorRow row = openMonitor(again)->rows().value(0);
    QCOMPARE(row.typedName(), QStringLiteral("D100:int16"));
    QCOMPARE(row.label, QStringLiteral("炉温"));
    QCOMPARE(row.gain, 0.1);
    QCOMPARE(row.high, 100.0);
}

void tst_DeviceMonitor::logOfThePolls() {
    PanelLine line;
    RecordedMessages messages;
    fill(line.plc);
    DeviceMonitor* monitor = openMonitor(line);
    for (const char* device : {"D100", "Y3", "C200"}) {
        QVERIFY(monitor->addRow(QString::fromLatin1(device)));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("oven.csv"));
    MonitorLog* log = monitor->log();
    auto* button = log->findChild<QPushButton*>(QStringLiteral("logButton"));
    QCOMPARE(button->text(), QStringLiteral("开始记录"));
    // The log gets the rows as they are now, and its header is made from them.
    log->start(path, monitor->rows(), LogSplit::None);
    // The file is named while the log runs.
    QCOMPARE(button->text(), QStringLiteral("停止记录"));
    QVERIFY(log->findChild<QLabel*>(QStringLiteral("logFile"))
                ->text()
                .contains(QDir::toNativeSeparators(path)));

    // One poll of the script: what the line does, and the values the log must then have for D100,
    // Y3 and C200. Two bare commas are three empty fields.
    struct Poll {
        simulator::Fault fault;
        const char* values;
    };
    // clang-format off
    const Poll polls[] = {
        {simulator::Fault::None,    "1234,1,100000"},
        {simulator::Fault::Silence, ",,"},  // pulled: no reading, never the last value
        {simulator::Fault::HangUp,  ",,"},
        {simulator::Fault::None,    "1234,1,100000"},
    };
    // clang-format on
    for (const Poll& poll : polls) {
        // The fault covers one poll and is cleared after it, so the next poll starts on a working
        // line. The last one shows that readings come back after the line was lost.
        line.plc.injectFault(poll.fault, 100);
        line.panel.Timer1_Timer();
        line.plc.clearFault();
    }
    // A row added while the log runs is never written under the old header: the log goes on
    // in its next file, and the events say so.
    QVERIFY(monitor->addRow(QStringLiteral("D101")));
    const QString next = dir.filePath(QStringLiteral("oven-2.csv"));
    // The switch comes with the new row, before the next poll, so no row of four values can land
    // under a header for three.
    QCOMPARE(log->currentFile(), next);
    auto* events = monitor->findChild<QListWidget*>(QStringLiteral("monitorEvents"));
    // The newest event is at the bottom of the list, and it ends with the name of the new file.
    QVERIFY(events->item(events->count() - 1)->text().endsWith(QDir::toNativeSeparators(next)));
    // One poll in the second file, which therefore has the header and a single row.
    line.panel.Timer1_Timer();
    button->click();
    QCOMPARE(button->text(), QStringLiteral("开始记录"));
    QVERIFY(!log->running());

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = file.readAll().split('\n');
    // Header, four polls, and the empty piece after the last line end: 6.
    QCOMPARE(rows.size(), 1 + int(std::size(polls)) + 1); // the last line end ends the text
    QCOMPARE(rows[0], QByteArray("time,D100 int16,Y3 bit,C200 int32\r"));
    // The zone is that of the machine the test runs on, so the pattern takes any offset.
    const QRegularExpression stamp(
        QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d,)"));
    for (int i = 0; i < int(std::size(polls)); ++i) {
        const QString row = QString::fromUtf8(rows[i + 1]);
        QVERIFY2(stamp.match(row).hasMatch(), qPrintable(row));
        // Section 1 onwards is the row without its stamp. The \r remains because the text was
        // split at \n.
        QCOMPARE(row.section(QLatin1Char(','), 1), QString::fromLatin1(polls[i].values) + '\r');
    }
    QFile second(next);
    QVERIFY(second.open(QIODevice::ReadOnly));
    const QList<QByteArray> nextRows = second.readAll().split('\n');
    QCOMPARE(nextRows.size(), 3);
    // D101 comes last, after the columns of the first file in their old order.
    QCOMPARE(nextRows[0], QByteArray("time,D100 int16,Y3 bit,C200 int32,D101 int16\r"));
    QVERIFY(nextRows[1].endsWith(",1234,1,100000,5\r"));
    // The events of the run are kept beside the log.
    const QList<EventLine> kept = readEvents(dir.filePath(QStringLiteral("oven.events.csv")));
    QVERIFY(!kept.isEmpty());
    // The first trouble was the silent poll. The events lie in a file named after the log:
    // oven.csv has oven.events.csv.
    QCOMPARE(kept.first().text, QStringLiteral("线路中断：读取超时！"));
}

void tst_DeviceMonitor::byteOrderMarkChosen() {
    // The log's file dialog has the choice of the byte-order mark, on by default on Windows
    // only, and kept.
    PanelLine line;
    fill(line.plc);
    DeviceMonitor* monitor = openMonitor(line);
    QVERIFY(monitor->addRow(QStringLiteral("D100")));
    auto* button = monitor->log()->findChild<QPushButton*>(QStringLiteral("logButton"));
    QTemporaryDir dir;
    for (const bool on : {true, false}) {
        // One name without a suffix and one with, since a suffix is added where none was typed.
        const QString path = dir.filePath(on ? QStringLiteral("bom") : QStringLiteral("no.csv"));
        bool checkedBefore = !on;
        bool answered = false;
        // The click below opens a modal dialog and returns after it is closed, so the answer has
        // to be queued first.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto* mark = dialog->findChild<QCheckBox*>(QStringLiteral("byteOrderMark"));
            QVERIFY(mark);
            checkedBefore = mark->isChecked();
            mark->setChecked(on);
            dialog->selectFile(path);
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own version runs all the same.
            static_cast<QDialog*>(dialog)->accept();
            answered = true;
        });
        button->click();
        // A failed check inside the answer leaves just that function, so this flag tells whether
        // it ran to its end.
        QVERIFY(answered);
#ifdef Q_OS_WIN
        // On by default; then what was set the time before: on.
        QCOMPARE(checkedBefore, true);
#else
        // The first time, nothing is kept: off; then what was set the time before.
        QCOMPARE(checkedBefore, !on);
#endif
        QVERIFY(monitor->log()->running());
        line.panel.Timer1_Timer();
        // Stopped before the file is read, so that the row is written out.
        monitor->log()->stop();
        // A name without a suffix gets ".csv".
        QFile file(on ? path + QStringLiteral(".csv") : path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QByteArray bytes = file.readAll();
        // EF BB BF is the byte-order mark in UTF-8. It stands before the header and at no other
        // choice than "on".
        QCOMPARE(bytes.startsWith("\xEF\xBB\xBFtime,D100 int16\r\n"), on);
        QCOMPARE(bytes.startsWith("time,D100 int16\r\n"), !on);
    }
    // The second round switched it off, and that is what must be kept.
    QCOMPARE(QSettings(QStringLiteral("lampbench"), QStringLiteral("lampbench"))
                 .value(QStringLiteral("csv/byteOrderMark"))
                 .toBool(),
             false);
    // The choice of files is kept too.
    auto* split = monitor->log()->findChild<QComboBox*>(QStringLiteral("logSplit"));
    QCOMPARE(split->currentIndex(), 0);
    // The third entry is the daily split. It must be kept at once, as neither a log is started nor
    // the panel closed before the next one looks.
    split->setCurrentIndex(2);
    PanelLine again;
    again.panel.openMonitor();
    auto* next = again.panel.findChild<DeviceMonitor*>();
    // The entry's data is compared, not its place, so the kept choice means the same split.
    QCOMPARE(next->log()->findChild<QComboBox*>(QStringLiteral("logSplit"))->currentData().toInt(),
             int(LogSplit::Daily));
}

void tst_DeviceMonitor::closedMonitorKeepsItsLog() {
    // The monitor closed while its log runs: the log goes on, its rows polled, and the
    // panel's title says where it writes, until the log is stopped.
    PanelLine line;
    fill(line.plc);
    DeviceMonitor* monitor = openMonitor(line);
    QVERIFY(monitor->addRow(QStringLiteral("D100")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("night.csv"));
    monitor->log()->start(path, monitor->rows(), LogSplit::None);
    line.panel.Timer1_Timer();
    // The window goes, the log does not: closing the monitor is not a way to stop a recording.
    monitor->close();
    line.plc.poke(false, 0x10C8, "3900");
    // Two polls with the monitor closed, so two rows with the new value, 57.
    line.panel.Timer1_Timer();
    line.panel.Timer1_Timer();
    QVERIFY(monitor->log()->running());
    // With the monitor out of sight, the panel's title is what tells the user that a log is
    // running, and where.
    QCOMPARE(line.panel.windowTitle(),
             QStringLiteral("Lampbench - 记录到 %1").arg(QDir::toNativeSeparators(path)));
    // Brings the same monitor back, with its rows up to date, because they were polled for the
    // log.
    line.panel.openMonitor();
    QCOMPARE(value(monitor, 0), QStringLiteral("57"));
    monitor->log()->stop();
    // The title is brought up to date by a poll. This one adds no row to the log, which is already
    // stopped.
    line.panel.Timer1_Timer();
    QCOMPARE(line.panel.windowTitle(), QStringLiteral("Lampbench"));
    // Stopped, a closed monitor's rows are no longer read.
    monitor->close();
    line.plc.takeReceived();
    line.panel.Timer1_Timer();
    // Two frames, for the Y and X of the panel itself: neither the monitor nor a log needs D100
    // any more.
    QCOMPARE(QByteArray::fromStdString(line.plc.takeReceived()).count('\x02'), 2);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = file.readAll().split('\n');
    // Header, the three polls made while the log ran, and the empty piece after the last line end.
    QCOMPARE(rows.size(), 1 + 3 + 1);
    QVERIFY(rows[1].endsWith(",1234\r"));
    QVERIFY(rows[2].endsWith(",57\r"));
    QVERIFY(rows[3].endsWith(",57\r"));
}

void tst_DeviceMonitor::pollPeriodSet() {
    PanelLine line;
    fill(line.plc);
    DeviceMonitor* monitor = openMonitor(line);
    QVERIFY(monitor->addRow(QStringLiteral("D100")));
    auto* period = monitor->findChild<QToolButton*>(QStringLiteral("pollPeriod"));
    QVERIFY(period);
    QCOMPARE(period->text(), QStringLiteral("1 秒"));
    // The button's text and the timer must agree: 1 s is 1000 ms.
    QCOMPARE(line.timer()->interval(), 1000);
    // Chosen from its menu.
    const QList<QAction*> choices = period->menu()->actions();
    // Found by its text, so the order of the menu's entries does not matter.
    const auto quarter = std::find_if(choices.cbegin(), choices.cend(), [](QAction* action) {
        return action->text() == QLatin1String("200 ms");
    });
    QVERIFY(quarter != choices.cend());
    (*quarter)->trigger();
    // The running timer takes the new period at once.
    QCOMPARE(line.timer()->interval(), 200);
    QCOMPARE(period->text(), QStringLiteral("200 ms"));
    QCOMPARE(QSettings(QStringLiteral("lampbench"), QStringLiteral("lampbench"))
                 .value(QStringLiteral("poll/periodMs"))
                 .toInt(),
             200);
    // Within 100 ms and an hour.
    monitor->setPollPeriod(5);
    QCOMPARE(line.timer()->interval(), 100);
    // A day is above the upper limit and becomes one hour, which the button then shows as 60
    // minutes.
    monitor->setPollPeriod(24 * 3600 * 1000);
    QCOMPARE(line.timer()->interval(), 3600 * 1000);
    QCOMPARE(period->text(), QStringLiteral("60 分钟"));
    // A line that answers late cannot keep 100 ms for three frames: the monitor says so,
    // with the cycle it took.
    auto* slow = monitor->findChild<QLabel*>(QStringLiteral("slowLine"));
    // The period is an hour here, so one quick poll fits into it and there is nothing to say.
    line.panel.Timer1_Timer();
    QVERIFY(!slow->isVisible());
    monitor->setPollPeriod(100);
    // A poll here is three frames (Y, X and D100), so it takes at least 300 ms against a period of
    // 100 ms.
    line.plc.setAnswerDelay(std::chrono::milliseconds(100));
    line.panel.Timer1_Timer();
    QVERIFY(slow->isVisible());
    QVERIFY2(slow->text().contains(QStringLiteral("100 ms 的周期")), qPrintable(slow->text()));
    line.plc.setAnswerDelay(std::chrono::milliseconds(0));
    // The message goes as soon as the period is longer, without waiting for another poll.
    monitor->setPollPeriod(1000);
    QVERIFY(!slow->isVisible());
    // A new panel polls at the period kept.
    monitor->setPollPeriod(2000);
    PanelLine again;
    // The period applies to the panel's timer from the start, before a monitor is opened.
    QCOMPARE(again.timer()->interval(), 2000);
}

void tst_DeviceMonitor::aDeviceListedOnceAndCtrlSSaves() {
    PanelLine line;
    DeviceMonitor* monitor = openMonitor(line);
    QVERIFY(monitor->addRow(QStringLiteral("D100")));
    // The same device and type again is refused with a line that says so; as another type
    // it is another row.
    QVERIFY(!monitor->addRow(QStringLiteral("D100")));
    auto* refusal = monitor->findChild<QLabel*>(QStringLiteral("deviceRefusal"));
    QVERIFY(refusal->isVisible());
    QCOMPARE(refusal->text(), QStringLiteral("D100:int16 已在列表中"));
    // The key of a row is device and type together, so D100 as hex stands beside D100:int16.
    QVERIFY(monitor->addRow(QStringLiteral("D100"), QStringLiteral("hex")));
    QCOMPARE(monitor->rows().size(), 2);
    // Ctrl+S saves the list opened.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("oven.json"));
    // Saving also makes this the list's file, which is where Ctrl+S writes later without asking
    // for a name.
    QVERIFY(monitor->saveList(path));
    QVERIFY(monitor->addRow(QStringLiteral("D101")));
    QVERIFY(monitor->isWindowModified());
    // A shortcut works in the active window, so the key press must wait until the monitor is that
    // window.
    monitor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(monitor));
    QTest::keyClick(table(monitor), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!monitor->isWindowModified());
    QString why;
    const auto saved = readPointList(path, &why);
    QVERIFY2(saved, qPrintable(why));
    // D100:int16, D100:hex and D101: the row added after the first save is in the file, so the
    // shortcut did write it.
    QCOMPARE(saved->size(), 3);
}

void tst_DeviceMonitor::lineStatusAndStatistics() {
    PanelLine line;
    RecordedMessages messages;
    fill(line.plc);
    DeviceMonitor* monitor = openMonitor(line);
    QVERIFY(monitor->addRow(QStringLiteral("D100")));
    // A poll is Y0-Y7, X0-X7 and the row's frame; a silent line times out on Y0-Y7.
    line.panel.Timer1_Timer();
    // Covers the whole second poll, which nonetheless adds one timeout and not three: after the
    // first silent frame the poll gives up.
    line.plc.injectFault(simulator::Fault::Silence, 100);
    line.panel.Timer1_Timer();
    line.plc.clearFault();

    const QString port = QString::fromStdString(line.plc.devicePath());
    const QString status = monitor->findChild<QLabel*>(QStringLiteral("lineStatus"))->text();
    // The port is a path, and its characters are escaped so that none acts as a pattern. The times
    // depend on the machine, so their form is checked and not their value.
    const QRegularExpression expected(
        QStringLiteral("^") + QRegularExpression::escape(port) +
        QStringLiteral(R"(，9600 波特\n成功 3 超时 1 拒绝（NAK） 0\n校验错误 0 应答无效 0 )"
                       R"(端口故障 0\n平均 \d+\.\d 毫秒，最长 \d+\.\d 毫秒\n)"
                       R"(上次故障：\d{4}-\d\d-\d\d \d\d:\d\d:\d\d 超时$)"));
    QVERIFY2(expected.match(status).hasMatch(), qPrintable(status));

    monitor->findChild<QPushButton*>(QStringLiteral("openStatistics"))->click();
    auto* window = monitor->findChild<LinkStatistics*>();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("链路统计"));
    auto* cells = window->findChild<QTableWidget*>(QStringLiteral("statisticsTable"));
    // Reads one column of the table from top to bottom, as the texts shown.
    const auto column = [cells](int at) {
        QStringList texts;
        for (int row = 0; row < 7; ++row) { // the counts and the total
            texts << cells->item(row, at)->text();
        }
        return texts;
    };
    // Three answered frames and one timeout, then four kinds of failure at 0, and the total 3 + 1
    // = 4.
    const QStringList counted{"3", "1", "0", "0", "0", "0", "4"};
    QCOMPARE(column(0), counted);
    QCOMPARE(column(1), counted);
    // Another poll shows in the open window.
    line.panel.Timer1_Timer();
    // Three more good frames: 3 + 3 = 6, and the total goes from 4 to 7.
    QCOMPARE(column(0), (QStringList{"6", "1", "0", "0", "0", "0", "7"}));

    window->findChild<QPushButton*>(QStringLiteral("resetStatistics"))->click();
    const QStringList none{"0", "0", "0", "0", "0", "0", "0"};
    // Both columns start again from nothing, and the table shows it without another poll.
    QCOMPARE(column(0), none);
    QCOMPARE(column(1), none);
    // With no exchange counted there is no time to show, so a dash stands here instead of a 0 that
    // would look like a measurement.
    QCOMPARE(cells->item(7, 0)->text(), QStringLiteral("—"));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("lastFailure"))->text(),
             QStringLiteral("上次故障：无"));
    // The monitor's own status line reads the same counts, so it must be back at 0 too.
    QVERIFY(monitor->findChild<QLabel*>(QStringLiteral("lineStatus"))
                ->text()
                .contains(QStringLiteral("成功 0 超时 0")));
}

void tst_DeviceMonitor::listSavedOpenedAndWatched() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("oven.json"));
    {
        PanelLine line;
        fill(line.plc);
        DeviceMonitor* monitor = openMonitor(line);
        for (const char* device : {"D100", "Y3", "C200"}) {
            QVERIFY(monitor->addRow(QString::fromLatin1(device)));
        }
        // The first row's settings, as a user gives them.
        table(monitor)->setCurrentCell(0, 0);
        monitor->findChild<QPushButton*>(QStringLiteral("rowSettings"))->click();
        auto* settings = monitor->findChild<RowSettings*>();
        QVERIFY(settings);
        // Fills a field of the dialog, found by its object name.
        const auto type = [&](const char* field, const QString& text) {
            // Typed whole: key clicks take no Chinese.
            settings->findChild<QLineEdit*>(QLatin1String(field))->setText(text);
        };
        type("label", QStringLiteral("炉温, 上"));
        type("unit", QStringLiteral("°C"));
        type("gain", QStringLiteral("0.1"));
        type("offset", QStringLiteral("-5"));
        type("high", QStringLiteral("250"));
        // Limits that do not go together are refused, and the dialog says why.
        type("low", QStringLiteral("300"));
        // The low limit 300 is above the high limit 250, so no value could be within them. The
        // dialog must stay open with what was typed.
        settings->accept();
        QVERIFY(settings->isVisible());
        QCOMPARE(settings->findChild<QLabel*>(QStringLiteral("settingsRefusal"))->text(),
                 QStringLiteral("the low limit is above the high limit"));
        type("low", QStringLiteral("20"));
        settings->findChild<QSpinBox*>(QStringLiteral("decimals"))->setValue(1);
        settings->accept();
        // The dialog is deleted in a later turn of the event loop, hence the waiting.
        QTRY_VERIFY(!monitor->findChild<RowSettings*>());

        line.panel.Timer1_Timer();
        // 1234 * 0.1 - 5 = 118.4, shown with the one decimal set.
        QCOMPARE(value(monitor, 0), QStringLiteral("118.4"));
        QCOMPARE(table(monitor)->item(0, 3)->text(), QStringLiteral("°C"));
        QCOMPARE(table(monitor)->item(0, 4)->text(), QStringLiteral("炉温, 上"));
        QVERIFY(monitor->saveList(path));
        QCOMPARE(monitor->windowTitle(), QStringLiteral("oven.json[*] - 软元件监视"));
        QVERIFY(!monitor->isWindowModified());
        // A change after saving, there to show that it marks the window but does not reach the
        // file.
        QVERIFY(monitor->addRow(QStringLiteral("D101")));
        QVERIFY(monitor->isWindowModified()); // not saved: the file has three rows
    }
    // With the settings emptied, the rows below can come from nowhere but the file.
    QSettings(QStringLiteral("lampbench"), QStringLiteral("lampbench")).clear();
    {
        PanelLine line;
        fill(line.plc);
        DeviceMonitor* monitor = openMonitor(line);
        QVERIFY(monitor->rows().isEmpty());
        QVERIFY(monitor->openList(path));
        QCOMPARE(monitor->listFile(), QFileInfo(path).absoluteFilePath());
        QCOMPARE(monitor->windowTitle(), QStringLiteral("oven.json[*] - 软元件监视"));
        QStringList rows;
        for (const MonitorRow& row : monitor->rows()) {
            rows << row.saved();
        }
        // Three rows, without the D101 that was added after the list was saved.
        QCOMPARE(rows, (QStringList{"D100:int16", "Y3", "C200:int32"}));
        // A reference into the monitor's own list: good as long as the rows do not change, and
        // they do not before the block ends.
        const MonitorRow& oven = monitor->rows().first();
        QCOMPARE(oven.label, QStringLiteral("炉温, 上"));
        QCOMPARE(oven.gain, 0.1);
        QCOMPARE(oven.offset, -5.0);
        QCOMPARE(oven.decimals, 1);
        QCOMPARE(oven.low, 20.0);
        QCOMPARE(oven.high, 250.0);
        line.panel.Timer1_Timer();
        // The same value as before the saving, so gain, offset and decimals came through together.
        QCOMPARE(value(monitor, 0), QStringLiteral("118.4"));
        QCOMPARE(value(monitor, 1), QStringLiteral("1"));
    }
    // The CLI watches the same rows, in the same units.
    simulator::VirtualController other;
    const QString device = QString::fromStdString(linkInSuiteFolder(other));
    fill(other);
    // With --count 1 the program takes one reading and ends by itself, so the test need not stop
    // it.
    const CliRun run =
        runProgram(QStringLiteral(LAMPBENCH_CLI),
                   {"--port", device, "watch", "--list", path, "--count", "1", "--csv"});
    QCOMPARE(run.status, 0);
    const QStringList lines = run.out.split(QStringLiteral("\r\n"));
    // Header, one row, and the empty piece after the last line end.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("time,\"D100 int16 炉温, 上 [°C]\",Y3 bit,C200 int32"));
    // The list's gain, offset and decimals count here too: D100 = 1234 is shown as 118.4.
    QCOMPARE(lines[1].section(QLatin1Char(','), 1), QStringLiteral("118.4,1,100000"));
}

void tst_DeviceMonitor::listRefusedKeepsTheRows() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The first row is good and the second is not, so a list taken in row by row would leave D1
    // behind.
    file.write(R"({"format": "lampbench-list", "version": 1, "rows": [{"device": "D1"}, )"
               R"({"device": "Y3", "gain": 2}]})");
    file.close();
    PanelLine line;
    DeviceMonitor* monitor = openMonitor(line);
    QVERIFY(monitor->addRow(QStringLiteral("D100")));
    // As at the start with --list: the panel opens the monitor with the list, and returns
    // at once with the box up (nobody may be there to answer it).
    QVERIFY(!line.panel.openMonitorList(path));
    // The call has returned and the box is still up, so it did not wait for an answer.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    const QString shown = box->text();
    box->accept();
    // The message leads to the mistake: the file, then the row, counted from 1.
    QCOMPARE(shown, QStringLiteral("列表未打开：%1: row 2: a scale, decimals and limits are for "
                                   "numbers, not for a bit")
                        .arg(path));
    // D1 was not added, and D100 was not thrown out: a list is taken whole or not at all.
    QCOMPARE(monitor->rows().size(), 1);
    QCOMPARE(monitor->rows().first().name, QStringLiteral("D100"));
    QCOMPARE(monitor->windowTitle(), QStringLiteral("软元件监视"));
}

void tst_DeviceMonitor::limitsShowRedAndAreLogged() {
    PanelLine line;
    RecordedMessages messages;
    DeviceMonitor* monitor = openMonitor(line);
    QVERIFY(openRows(monitor, R"({"device": "D100", "label": "炉温", "unit": "°C", "gain": 0.1, )"
                              R"("low": 20, "high": 100}, {"device": "D101"})"));
    auto* events = monitor->findChild<QListWidget*>(QStringLiteral("monitorEvents"));
    QVERIFY(events->isVisible());
    // One step of a script in which each step starts from the state the one before left, so their
    // order matters. With a gain of 0.1, D2 04 is 1234 and reads as 123.4, and C8 00 is 200 and
    // reads as 20.
    struct Poll {
        const char* d100; // its bytes; empty: the line is silent
        bool red;
        int added;         // the lines it adds to the events
        const char* event; // how the last of them begins
    };
    // clang-format off
    const Poll polls[] = {
        {"F401", false, 0, ""},                                    // 50.0: within, no news
        {"D204", true,  1, "D100 炉温 123.4 °C above the high limit 100 °C"},
        {"D204", true,  0, ""},
        // No reading: neither red nor news of the limits; the line is lost, and a box says so.
        {"",     false, 2, "提示框：读取超时！"},
        {"D204", true,  1, "线路恢复，中断了 "},                     // still above
        {"C800", false, 1, "D100 炉温 20 °C within the limits again"}, // on the limit is within
        {"C700", true,  1, "D100 炉温 19.9 °C below the low limit 20 °C"},
    };
    // clang-format on
    const QRegularExpression stamp(
        QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d  )"));
    // The lines expected so far. The list only grows, so each poll is checked against this sum.
    int logged = 0;
    for (const Poll& poll : polls) {
        const bool silent = !*poll.d100;
        if (!silent) {
            // A silent poll leaves the memory as it is; what goes missing is the answer.
            line.plc.poke(false, 0x10C8, poll.d100);
        }
        line.plc.injectFault(silent ? simulator::Fault::Silence : simulator::Fault::None, 100);
        line.panel.Timer1_Timer();
        line.plc.clearFault();
        // An item without a colour of its own has a brush of style NoBrush, whose colour means
        // nothing, so the style is asked first.
        const QBrush colour = table(monitor)->item(0, 2)->foreground();
        QCOMPARE(colour.style() != Qt::NoBrush && colour.color() == Qt::red, poll.red);
        // A mark too, which a selected row keeps.
        QCOMPARE(table(monitor)->item(0, 2)->data(Qt::DecorationRole).isValid(), poll.red);
        // D101 has no limits, and its colour must not follow the row above.
        QCOMPARE(table(monitor)->item(1, 2)->foreground().style(), Qt::NoBrush);
        logged += poll.added;
        QCOMPARE(events->count(), logged);
        if (poll.added > 0) {
            // The newest line is the last one. After its stamp come two spaces, where the text is
            // cut off for the comparison.
            const QString last = events->item(logged - 1)->text();
            QVERIFY2(stamp.match(last).hasMatch(), qPrintable(last));
            QVERIFY2(
                last.section(QStringLiteral("  "), 1).startsWith(QString::fromUtf8(poll.event)),
                qPrintable(last));
        }
    }
    // Six lines in all. The silent poll added two, and this is the first of them, at place 1: the
    // loss of the line stands before the box that tells of it.
    QCOMPARE(events->item(logged - 5)->text().section(QStringLiteral("  "), 1),
             QStringLiteral("线路中断：读取超时！"));
}

void tst_DeviceMonitor::specialRelaysAndBitsOfWords() {
    PanelLine line;
    fill(line.plc); // D100 = 1234: 0x04D2
    DeviceMonitor* monitor = openMonitor(line);
    // Two special relays, then three bits of one word. The number after the dot is a hex digit, so
    // "a" is bit 10.
    for (const char* device : {"M8000", "M8001", "D100.3", "D100.4", "d100.a"}) {
        QVERIFY2(monitor->addRow(QString::fromLatin1(device)), device);
    }
    QCOMPARE(table(monitor)->item(4, 0)->text(), QStringLiteral("D100.A"));
    QCOMPARE(table(monitor)->item(2, 1)->text(), QStringLiteral("位"));
    line.panel.Timer1_Timer();
    // The virtual controller is in RUN.
    QCOMPARE(value(monitor, 0), QStringLiteral("1"));
    QCOMPARE(value(monitor, 1), QStringLiteral("0"));
    // 0x04D2 is 0000 0100 1101 0010 in binary: bit 3 is 0, bits 4 and 10 are 1.
    QCOMPARE(value(monitor, 2), QStringLiteral("0"));
    QCOMPARE(value(monitor, 3), QStringLiteral("1"));
    QCOMPARE(value(monitor, 4), QStringLiteral("1"));
    // A bit of a word opens no editor, and says why.
    QVERIFY(!(table(monitor)->item(2, 2)->flags() & Qt::ItemIsEditable));
    QVERIFY(table(monitor)->item(2, 2)->toolTip().contains(QStringLiteral("D100")));
    // A relay can be written by itself, so its value stays open to editing.
    QVERIFY(table(monitor)->item(0, 2)->flags() & Qt::ItemIsEditable);
}

void tst_DeviceMonitor::rangesAddTheirRows_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("rows"); // the first and last; empty: refused
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("refusal");
    // Both ends belong to the range: 119 - 100 + 1 = 20 rows.
    QTest::newRow("registers") << "D100-D119" << QStringList{"D100", "D119"} << 20 << QString();
    QTest::newRow("relays") << "m0-m15" << QStringList{"M0", "M15"} << 16 << QString();
    // Outputs are numbered in octal, so after Y7 comes Y10, and Y17 is the sixteenth.
    QTest::newRow("outputs count in octal")
        << "Y0-Y17" << QStringList{"Y0", "Y17"} << 16 << QString();
    // The rows are D0, D2, D4, D6 and D8. D9 is the upper half of the last float and gets no row.
    QTest::newRow("floats take two registers")
        << "D0-D9:float" << QStringList{"D0", "D8"} << 5 << QString();
    // The first registers of the range do exist, but a part of what was asked for would look like
    // the whole.
    QTest::newRow("past the registers, refused whole")
        << "D8500-D8520" << QStringList() << 0 << "'D8500-D8520': 'D8520' is outside D0-D8511";
    QTest::newRow("two kinds") << "D100-M5" << QStringList() << 0
                               << "'D100-M5' is no range: it runs from a device to a later one "
                                  "of the same kind (D100-D119, M0-M15, Y0-Y17)";
}

void tst_DeviceMonitor::rangesAddTheirRows() {
    QFETCH(QString, typed);
    QFETCH(QStringList, rows);
    QFETCH(int, count);
    QFETCH(QString, refusal);
    PanelLine line;
    DeviceMonitor* monitor = openMonitor(line);
    auto* field = monitor->findChild<QLineEdit*>(QStringLiteral("newDevice"));
    auto* why = monitor->findChild<QLabel*>(QStringLiteral("deviceRefusal"));
    QTest::keyClicks(field, typed);
    QTest::keyClick(field, Qt::Key_Return);
    // For a refused range this is 0: no row was added before the mistake was found.
    QCOMPARE(table(monitor)->rowCount(), count);
    if (rows.isEmpty()) {
        QCOMPARE(why->text(), refusal);
        return;
    }
    QCOMPARE(table(monitor)->item(0, 0)->text(), rows.first());
    QCOMPARE(table(monitor)->item(count - 1, 0)->text(), rows.last());
    // The field is emptied once the whole range is in.
    QCOMPARE(field->text(), QString());
}

void tst_DeviceMonitor::pastedColumnAndCopiedRows() {
    PanelLine line;
    DeviceMonitor* monitor = openMonitor(line);
    // A row that is there already: the pasted ones go below it, and it stays.
    QVERIFY(monitor->addRow(QStringLiteral("D0")));
    // A column and its labels, as a spreadsheet copies them.
    QGuiApplication::clipboard()->setText(QStringLiteral("D100\t炉温\r\nQ5\t坏\r\nY3\t泵\r\n"));
    table(monitor)->setFocus();
    QTest::keySequence(table(monitor), QKeySequence::Paste);
    // D0, D100 and Y3. The line with Q5 is left out, and the line after it is still taken.
    QCOMPARE(table(monitor)->rowCount(), 3);
    QCOMPARE(table(monitor)->item(1, 0)->text(), QStringLiteral("D100"));
    QCOMPARE(table(monitor)->item(1, 4)->text(), QStringLiteral("炉温"));
    QCOMPARE(table(monitor)->item(2, 4)->text(), QStringLiteral("泵"));
    auto* refusal = monitor->findChild<QLabel*>(QStringLiteral("deviceRefusal"));
    // The rows that could be read are in, but the user must also learn which could not.
    QVERIFY(refusal->isVisible());
    QVERIFY2(refusal->text().contains(QStringLiteral("Q5")), qPrintable(refusal->text()));
    // The chosen rows go out the same way, in their order.
    table(monitor)->clearSelection();
    // Chosen from the bottom up on purpose: the copy must follow the order of the table, not that
    // of the clicks.
    table(monitor)->selectRow(2);
    table(monitor)->selectionModel()->select(table(monitor)->model()->index(1, 0),
                                             QItemSelectionModel::Select |
                                                 QItemSelectionModel::Rows);
    QTest::keySequence(table(monitor), QKeySequence::Copy);
    // Device and label parted by a tab, which is the form that pasting takes in.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("D100:int16\t炉温\nY3\t泵\n"));
}

void tst_DeviceMonitor::importedCommentsBecomeLabels() {
    PanelLine line;
    DeviceMonitor* monitor = openMonitor(line);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("comments.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // GBK, with a header: 软元件,注释 / X0,启动按钮 / Y0,运行 / Q5,错误 / K4M0,字
    file.write(QByteArray::fromHex("c8edd4aabcfe2cd7a2cacd0d0a58302cc6f4b6afb0b4c5a50d0a59302cd4cb"
                                   "d0d00d0a51352cb4edcef30d0a") +
               "K4M0,x\r\n");
    file.close();
    // Counts as done although two of the lines name devices that cannot be used.
    QVERIFY(monitor->importComments(path));
    QCOMPARE(table(monitor)->rowCount(), 2);
    // The right characters show that the bytes were read as GBK, and the first row that the header
    // was not taken for a device.
    QCOMPARE(table(monitor)->item(0, 4)->text(), QStringLiteral("启动按钮"));
    QCOMPARE(table(monitor)->item(1, 4)->text(), QStringLiteral("运行"));
    // The devices it cannot read, in one line.
    auto* refusal = monitor->findChild<QLabel*>(QStringLiteral("deviceRefusal"));
    QVERIFY(refusal->isVisible());
    // Counted and named in one line. The header is not among them.
    QCOMPARE(refusal->text(), QStringLiteral("2 个软元件无法读取，未添加：Q5、K4M0"));
    // A file that cannot be read gives false and leaves the rows as they were.
    QVERIFY(!monitor->importComments(dir.filePath(QStringLiteral("none.csv"))));
    QCOMPARE(table(monitor)->rowCount(), 2);
}

void tst_DeviceMonitor::bitAlarmsShowAndAreLogged() {
    PanelLine line;
    DeviceMonitor* monitor = openMonitor(line);
    QVERIFY(openRows(monitor, R"({"device": "Y3", "label": "泵", "on": "运行", "off": "停止", )"
                              R"("alarm": "off"}, {"device": "Y4", "on": "开"})"));
    auto* events = monitor->findChild<QListWidget*>(QStringLiteral("monitorEvents"));
    QVERIFY(events->isVisible());
    // Says whether the value of a row is drawn in red; an item without a colour of its own counts
    // as not red.
    const auto red = [&](int row) {
        const QBrush colour = table(monitor)->item(row, 2)->foreground();
        return colour.style() != Qt::NoBrush && colour.color() == Qt::red;
    };
    // Both outputs off: the alarm state for Y3, and an ordinary one for Y4.
    line.plc.setByte(0xA0, 0x00);
    line.panel.Timer1_Timer();
    QCOMPARE(value(monitor, 0), QStringLiteral("停止"));
    // Y4 has a text for on alone, so off falls back to the plain 0.
    QCOMPARE(value(monitor, 1), QStringLiteral("0"));
    QVERIFY(red(0));
    QVERIFY(!red(1));
    // The alarm is logged at the first reading, though no change was seen. Y4, which has no alarm,
    // adds nothing.
    QCOMPARE(events->count(), 1);
    QVERIFY2(events->item(0)->text().endsWith(QStringLiteral("Y3 泵 停止: alarm")),
             qPrintable(events->item(0)->text()));
    // 0x18 is bits 3 and 4, so Y3 and Y4 are both on.
    line.plc.setByte(0xA0, 0x18);
    line.panel.Timer1_Timer();
    QCOMPARE(value(monitor, 0), QStringLiteral("运行"));
    QCOMPARE(value(monitor, 1), QStringLiteral("开"));
    QVERIFY(!red(0));
    QCOMPARE(events->count(), 2);
    // The end of an alarm is an event as well, with the text of the new state.
    QVERIFY(events->item(1)->text().endsWith(QStringLiteral("Y3 泵 运行: alarm cleared")));
}

void tst_DeviceMonitor::bitTextsAndAlarmSetInTheDialog() {
    PanelLine line;
    line.plc.setByte(0xA0, 0x08); // Y3 on
    DeviceMonitor* monitor = openMonitor(line);
    QVERIFY(monitor->addRow(QStringLiteral("Y3")));
    table(monitor)->setCurrentCell(0, 0);
    monitor->findChild<QPushButton*>(QStringLiteral("rowSettings"))->click();
    auto* settings = monitor->findChild<RowSettings*>();
    QVERIFY(settings);
    // A bit has no scale, decimals or limits to set; its texts and alarm instead.
    QVERIFY(!settings->findChild<QLineEdit*>(QStringLiteral("gain"))->isVisibleTo(settings));
    settings->findChild<QLineEdit*>(QStringLiteral("onText"))->setText(QStringLiteral("运行"));
    settings->findChild<QLineEdit*>(QStringLiteral("offText"))->setText(QStringLiteral("停止"));
    auto* alarm = settings->findChild<QComboBox*>(QStringLiteral("alarm"));
    // Chosen by the value behind the entry, so neither its wording nor its place in the list
    // matters.
    alarm->setCurrentIndex(alarm->findData(int(BitAlarm::WhenOn)));
    settings->accept();
    QTRY_VERIFY(!monitor->findChild<RowSettings*>());
    // The row has the setting as soon as the dialog is gone, before any poll.
    QCOMPARE(monitor->rows().first().alarm, BitAlarm::WhenOn);
    line.panel.Timer1_Timer();
    QCOMPARE(value(monitor, 0), QStringLiteral("运行"));
    // Y3 was switched on at the start, so the first poll already finds the alarm.
    QCOMPARE(table(monitor)->item(0, 2)->foreground().color(), QColor(Qt::red));
    auto* events = monitor->findChild<QListWidget*>(QStringLiteral("monitorEvents"));
    QCOMPARE(events->count(), 1);
    // No label was given, so the text for "on" follows the name directly.
    QVERIFY(events->item(0)->text().endsWith(QStringLiteral("Y3 运行: alarm")));
}

void tst_DeviceMonitor::cleanup() {
    // A test that failed halfway may leave a window or a box open, and a modal one would take the
    // input of the next test.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        window->close();
    }
}

// These tests need widgets, the clipboard and an active window, so they run on a full
// QApplication.
QTEST_MAIN(tst_DeviceMonitor)
#include "tst_device_monitor.moc"
