// SPDX-License-Identifier: MIT
#include "demo/ControllerWindow.h"
#include "tests/support/PanelLine.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

// The demo as a newcomer uses it: flip an input on the controller's window and the panel
// follows within its poll; press an output button and the controller's lamp follows.
class tst_Demo : public QObject {
    Q_OBJECT
private slots:
    void panelFollowsTheController();
};

void tst_Demo::panelFollowsTheController() {
    PanelLine line;
    line.plc.setLineTiming(true);
    ControllerWindow controller(line.plc);
    controller.show();
    line.timer()->start();

    controller.findChild<QCheckBox*>(QStringLiteral("X3"))->click();
    QVERIFY(line.plc.bit(0x403));
    QTRY_COMPARE_WITH_TIMEOUT(line.row('X'), QStringLiteral("00010000"), 10000);

    QTest::mouseClick(line.panel.findChild<QPushButton*>(QStringLiteral("Y5onCmd")),
                      Qt::LeftButton);
    QVERIFY(line.plc.bit(0x505));
    auto* y5 = controller.findChild<QLabel*>(QStringLiteral("Y5"));
    const QImage lit = QPixmap(QStringLiteral(":/pictures/lamp_on.png")).toImage();
    QTRY_COMPARE_WITH_TIMEOUT(y5->pixmap().toImage(), lit, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(line.row('Y'), QStringLiteral("00000100"), 10000);
    line.timer()->stop();
}

QTEST_MAIN(tst_Demo)
#include "tst_demo.moc"
