// SPDX-License-Identifier: MIT
#include "panel/frmAbout.h"
#include "panel/frmMain.h"
#include "tests/support/BoxFits.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

// The windows on a screen scaled by 2: every picture is drawn from its 2x file, not blown
// up from the 1x one, and the windows keep their layout in logical pixels.
class tst_Scaled : public QObject {
    Q_OBJECT
private slots:
    void picturesAreSharp_data();
    void picturesAreSharp();
    void iconsHaveTheirLargerSizes();
    void boxesShowTheirWholeTitle();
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

void tst_Scaled::boxesShowTheirWholeTitle() {
    QVERIFY(boxShowsAllOf(QStringLiteral("系统提示!"), QStringLiteral("读取超时！")));
    QVERIFY(boxShowsAllOf(QStringLiteral("System message"), QStringLiteral("Read timed out!")));
}

int main(int argc, char** argv) {
    // As a desktop at 2x sets it, before the application starts.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    tst_Scaled test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaled.moc"
