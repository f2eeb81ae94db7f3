// SPDX-License-Identifier: MIT
#include "panel/frmMain.h"
#include "simulator/VirtualController.h"
#include "tests/support/CloseAbout.h"
#include "tests/support/SuiteLink.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// How the program ends: Exit leads to the About window and the program lives on until it
// is closed; the close box ends it at once. Each case runs the real event loop.
class tst_ProgramFlow : public QObject {
    Q_OBJECT
private slots:
    void exitShowsAbout_data();
    void exitShowsAbout();
    void closeBoxEndsProgram();
    void cleanup();
};

namespace {

QWidget* visibleWindow(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(name) && w->isVisible()) {
            return w;
        }
    }
    return nullptr;
}

// Runs the program's event loop until it quits, or fails after a generous while.
bool runUntilQuit() {
    bool watchdogFired = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        watchdogFired = true;
        QApplication::exit(1);
    });
    watchdog.start(30000);
    const int code = QApplication::exec();
    return code == 0 && !watchdogFired;
}

} // namespace

void tst_ProgramFlow::exitShowsAbout_data() {
    addCloseWays();
}

void tst_ProgramFlow::exitShowsAbout() {
    QFETCH(int, key);
    simulator::VirtualController plc;
    frmMain panel(QString::fromStdString(linkInSuiteFolder(plc)));
    panel.show();
    auto* timer = panel.findChild<QTimer*>(QStringLiteral("Timer1"));

    bool aboutSeen = false;
    bool panelClosed = false;
    bool timerStopped = false;
    QTimer::singleShot(0, &panel, [&] {
        QTest::mouseClick(panel.findChild<QPushButton*>(QStringLiteral("ExitCmd")), Qt::LeftButton);
        // Let the loop run a while: the program must not end on the closed panel.
        QTimer::singleShot(300, [&, key] {
            QWidget* about = visibleWindow("frmAbout");
            aboutSeen = about != nullptr;
            panelClosed = !panel.isVisible();
            timerStopped = !timer->isActive();
            if (!about) {
                QApplication::exit(2);
                return;
            }
            closeAbout(about, key);
        });
    });
    QVERIFY(runUntilQuit());
    QVERIFY(aboutSeen);
    QVERIFY(panelClosed);
    QVERIFY(timerStopped);
}

void tst_ProgramFlow::closeBoxEndsProgram() {
    simulator::VirtualController plc;
    frmMain panel(QString::fromStdString(linkInSuiteFolder(plc)));
    panel.show();
    QTimer::singleShot(0, &panel, [&] { panel.close(); });
    QVERIFY(runUntilQuit());
    QVERIFY(!visibleWindow("frmAbout"));
    QVERIFY(!panel.findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
}

void tst_ProgramFlow::cleanup() {
    QTRY_VERIFY(!visibleWindow("frmAbout"));
    QTest::qWait(0);
}

QTEST_MAIN(tst_ProgramFlow)
#include "tst_program_flow.moc"
