// SPDX-License-Identifier: MIT
#include "desktop/MessageBox.h"
#include "link/FailureNotice.h"
#include "tests/support/BoxFits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

// The box that the panel shows a failure in: modal, critical icon, one OK button; and the
// link's notice that takes its place.
class tst_MessageBox : public QObject {
    Q_OBJECT
private slots:
    void showsModalCriticalBox();
    void showsItsWholeTitleAndText_data();
    void showsItsWholeTitleAndText();
    void handlerTakesTheBox();
};

void tst_MessageBox::showsModalCriticalBox() {
    bool inspected = false;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("系统提示!"));
        QCOMPARE(box->text(), QStringLiteral("读取超时！"));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->standardButton(box->buttons().first()), QMessageBox::Ok);
        inspected = true;
        box->buttons().first()->click();
    });
    showCriticalMessage("系统提示!", "读取超时！");
    QVERIFY(inspected);
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_MessageBox::showsItsWholeTitleAndText_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("a time-out") << QStringLiteral("系统提示!") << QStringLiteral("读取超时！");
    QTest::newRow("a time-out, in English")
        << QStringLiteral("System message") << QStringLiteral("Read timed out!");
    QTest::newRow("a port held by another program")
        << QStringLiteral("系统提示!")
        << QStringLiteral("无法打开串口 /dev/ttyUSB0：已被其他程序占用（lampbench-bridge，PID "
                          "1234）！");
}

void tst_MessageBox::showsItsWholeTitleAndText() {
    QFETCH(QString, title);
    QFETCH(QString, text);
    QVERIFY(boxShowsAllOf(title, text));
}

void tst_MessageBox::handlerTakesTheBox() {
    // A notice set before the panel's boxes are asked for keeps its place.
    QStringList seen;
    const FailureNotice before = setFailureNotice(
        [&](const Outcome& outcome) { seen << QString::fromStdString(outcome.command); });
    showFailuresInBoxes();
    Outcome timedOut;
    timedOut.kind = Outcome::Kind::TimedOut;
    timedOut.command = "1";
    noticeOutcome(timedOut);
    setFailureNotice(before);
    QCOMPARE(seen, QStringList{QStringLiteral("1")});
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

QTEST_MAIN(tst_MessageBox)
#include "tst_messagebox.moc"
