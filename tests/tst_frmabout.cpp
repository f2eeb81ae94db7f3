// SPDX-License-Identifier: MIT
#include "Version.h"
#include "panel/frmAbout.h"
#include "tests/support/CloseAbout.h"
#include "tests/support/LinkPlacement.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

// The About window: its controls, the link, and the three ways to close it.
class tst_frmAbout : public QObject {
    Q_OBJECT
public slots:
    void openUrl(const QUrl& url) { m_opened << url; }

private slots:
    void controls_data();
    void controls();
    void window();
    void link();
    void linkBesideTheAddress_data();
    void linkBesideTheAddress();
    void closes_data();
    void closes();

private:
    QList<QUrl> m_opened;
};

void tst_frmAbout::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");   // empty: not checked
    QTest::addColumn<QRect>("geometry"); // null: not checked
    QTest::newRow("picIcon") << "picIcon" << QString() << QRect(16, 16, 36, 36);
    QTest::newRow("lblTitle") << "lblTitle" << QString() << QRect(70, 16, 259, 18);
    QTest::newRow("lblVersion") << "lblVersion"
                                << QStringLiteral("版本：") + QLatin1String(kVersion)
                                << QRect(70, 42, 259, 15);
    QTest::newRow("lblDescription") << "lblDescription" << QString() << QRect(70, 70, 259, 85);
    // The link's place follows the font: see linkBesideTheAddress.
    QTest::newRow("Label1") << "Label1" << QStringLiteral("链接") << QRect();
    QTest::newRow("Line1(1)") << "Line1(1)" << QString() << QRect(6, 163, 371, 1);
    QTest::newRow("Line1(0)") << "Line1(0)" << QString() << QRect(7, 164, 370, 2);
    QTest::newRow("lblDisclaimer") << "lblDisclaimer" << QString() << QRect(16, 175, 242, 39);
    QTest::newRow("cmdOK") << "cmdOK" << QStringLiteral("确    定") << QRect(275, 175, 100, 23);
}

void tst_frmAbout::controls() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, geometry);
    frmAbout about;
    auto* control = about.findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    if (!geometry.isNull()) {
        QCOMPARE(control->geometry(), geometry);
    }
    QVERIFY(about.rect().contains(control->geometry()));
    if (!text.isEmpty()) {
        QCOMPARE(control->property("text").toString(), text);
    }
}

void tst_frmAbout::window() {
    frmAbout about;
    QCOMPARE(about.windowTitle(), QStringLiteral("关于"));
    QCOMPARE(about.size(), QSize(382, 237));
    QCOMPARE(about.minimumSize(), about.maximumSize());
    QVERIFY(!(about.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(!about.windowIcon().isNull());
    QCOMPARE(about.findChild<QLabel*>(QStringLiteral("picIcon"))->pixmap().size(), QSize(32, 32));

    auto* link = about.findChild<QLabel*>(QStringLiteral("Label1"));
    QVERIFY(link->font().underline());
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);

    auto* ok = about.findChild<QPushButton*>(QStringLiteral("cmdOK"));
    QVERIFY(ok->isDefault());
    const QString texts = about.findChild<QLabel*>(QStringLiteral("lblDescription"))->text() +
                          about.findChild<QLabel*>(QStringLiteral("lblTitle"))->text() +
                          about.findChild<QLabel*>(QStringLiteral("lblDisclaimer"))->text();
    QVERIFY(texts.contains(QLatin1String("www.example.org")));
    QVERIFY(texts.contains(QLatin1String("FX")));
    QVERIFY(texts.contains(QStringLiteral("法律责任")));
}

void tst_frmAbout::link() {
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
    m_opened.clear();
    frmAbout about;
    about.show();
    auto* link = about.findChild<QLabel*>(QStringLiteral("Label1"));
    QTest::mouseClick(link, Qt::LeftButton);
    QTest::mouseClick(link, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // The same fixed address every time, with its scheme.
    QCOMPARE(m_opened,
             (QList<QUrl>{QUrl("https://www.example.org/"), QUrl("https://www.example.org/")}));
    QVERIFY(about.isVisible());
}

void tst_frmAbout::linkBesideTheAddress_data() {
    QTest::addColumn<QString>("family"); // empty: the application's own
    QTest::newRow("the application's font") << QString();
    // The CJK font's lines are taller: the address line moves down.
    QTest::newRow("a CJK font") << QStringLiteral("WenQuanYi Micro Hei");
    QTest::newRow("a Latin font") << QStringLiteral("DejaVu Sans");
}

void tst_frmAbout::linkBesideTheAddress() {
    QFETCH(QString, family);
    const QFont kept = QApplication::font();
    if (!family.isEmpty()) {
        QFont font = kept;
        font.setFamily(family);
        QApplication::setFont(font);
    }
    const QString fault = [] {
        frmAbout about;
        about.show();
        return linkPlacementFault(about);
    }();
    QApplication::setFont(kept);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void tst_frmAbout::closes_data() {
    addCloseWays();
}

void tst_frmAbout::closes() {
    QFETCH(int, key);
    auto* about = new frmAbout;
    about->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<frmAbout> alive(about);
    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    closeAbout(about, key);
    // Closed, not only hidden: the window is gone.
    QTRY_VERIFY(alive.isNull());
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

QTEST_MAIN(tst_frmAbout)
#include "tst_frmabout.moc"
