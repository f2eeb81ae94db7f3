// SPDX-License-Identifier: MIT
#include "desktop/MessageBox.h"
#include "link/MByte_R_W.h"
#include "monitor/DeviceMonitor.h"
#include "panel/Language.h"
#include "panel/frmAbout.h"
#include "panel/frmMain.h"
#include "tests/support/ControllerLine.h"
#include "tests/support/RecordedMessages.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

// One language a window: Chinese, with Qt's own strings in Chinese too, unless English is
// asked for; and every caption fits its control in either.
class tst_Language : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void qtsOwnButtonsSpeakChinese();
    void chineseWhateverTheLocale();
    void englishWhenAsked();
    void captionsFit_data();
    void captionsFit();
    void cleanup();

private:
    QTemporaryDir m_settings;
};

Q_DECLARE_METATYPE(UiLanguage)

namespace {

// The line under the device monitor's name field once `name` is typed into it.
QString monitorRefusal(frmMain& panel, const QString& name) {
    panel.openMonitor();
    auto* monitor = panel.findChild<DeviceMonitor*>();
    auto* field = monitor->findChild<QLineEdit*>(QStringLiteral("newDevice"));
    auto* refusal = monitor->findChild<QLabel*>(QStringLiteral("deviceRefusal"));
    field->clear();
    QTest::keyClicks(field, name);
    QTest::keyClick(field, Qt::Key_Return);
    return refusal->text();
}

} // namespace

void tst_Language::initTestCase() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
}

void tst_Language::qtsOwnButtonsSpeakChinese() {
    QVERIFY2(installTranslations(*qApp, UiLanguage::Chinese),
             "Qt's Chinese translation is missing: apt install qt6-translations-l10n");
    QString button;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        button = box->buttons().first()->text();
        box->buttons().first()->click();
    });
    showCriticalMessage("系统提示!", "读取超时！");
    QCOMPARE(button, QStringLiteral("确定"));
}

void tst_Language::chineseWhateverTheLocale() {
    // A machine set up in English still gets the panel it always had.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(savedUiLanguage(), UiLanguage::Chinese);
    installTranslations(*qApp, savedUiLanguage());
    frmMain panel(QStringLiteral("/nonexistent/ttyUSB0"));
    QCOMPARE(panel.findChild<QPushButton*>(QStringLiteral("ExitCmd"))->text(),
             QStringLiteral("退  出"));
    // The device names' refusals, English in the source, follow the panel.
    QVERIFY(
        monitorRefusal(panel, QStringLiteral("Z9")).startsWith(QStringLiteral("“Z9”不是软元件：")));
    QLocale::setDefault(QLocale::system());
}

void tst_Language::englishWhenAsked() {
    QSettings{QStringLiteral("lampbench"), QStringLiteral("lampbench")}.setValue(
        QStringLiteral("lang"), QStringLiteral("en"));
    QCOMPARE(savedUiLanguage(), UiLanguage::English);
    QSettings{QStringLiteral("lampbench"), QStringLiteral("lampbench")}.remove(
        QStringLiteral("lang"));
    // The panel installs one language; the cases before installed Chinese.
    for (auto* translator : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
    }
    QVERIFY(installTranslations(*qApp, UiLanguage::English));

    frmMain panel(QStringLiteral("/nonexistent/ttyUSB0"));
    QCOMPARE(panel.findChild<QPushButton*>(QStringLiteral("AllonCmd"))->text(),
             QStringLiteral("All ON"));
    frmAbout about;
    QCOMPARE(about.findChild<QPushButton*>(QStringLiteral("cmdOK"))->text(), QStringLiteral("OK"));
    panel.openMonitor();
    QCOMPARE(panel.findChild<DeviceMonitor*>()->windowTitle(), QStringLiteral("Device monitor"));
    QVERIFY(monitorRefusal(panel, QStringLiteral("Z9")).startsWith("'Z9' is no device: "));
    // The link's boxes too, with what they name.
    ControllerLine line;
    RecordedMessages messages;
    line.plc.injectFault(simulator::Fault::Silence);
    Byte_Read(*line.port, "00A0");
    MSComm missing(QStringLiteral("/nonexistent/ttyUSB0"));
    Byte_Read(missing, "00A0");
    QCOMPARE(messages.titles, (QStringList{"System message", "System message"}));
    QCOMPARE(messages.texts,
             (QStringList{"Read timed out!", "Cannot open serial port /nonexistent/ttyUSB0: no "
                                             "such device!"}));
}

void tst_Language::captionsFit_data() {
    QTest::addColumn<UiLanguage>("language");
    QTest::newRow("Chinese") << UiLanguage::Chinese;
    QTest::newRow("English") << UiLanguage::English;
}

void tst_Language::captionsFit() {
    QFETCH(UiLanguage, language);
    installTranslations(*qApp, language);
    frmMain panel(QStringLiteral("/nonexistent/ttyUSB0"));
    frmAbout about;
    DeviceMonitor monitor;
    QStringList tooBig;
    for (QWidget* window : {static_cast<QWidget*>(&panel), static_cast<QWidget*>(&about),
                            static_cast<QWidget*>(&monitor)}) {
        window->show();
        for (auto* button : window->findChildren<QPushButton*>()) {
            // Room for the button's frame on either side.
            const int needed = button->fontMetrics().horizontalAdvance(button->text()) + 8;
            if (needed > button->width() || button->fontMetrics().height() > button->height()) {
                tooBig << button->objectName() + ": " + button->text();
            }
        }
        for (auto* label : window->findChildren<QLabel*>()) {
            if (label->text().isEmpty()) {
                continue;
            }
            const QSize needed = label->wordWrap()
                                     ? QSize(label->width(), label->heightForWidth(label->width()))
                                     : label->sizeHint();
            if (needed.width() > label->width() || needed.height() > label->height() + 2) {
                tooBig << QStringLiteral("%1: %2 needs %3x%4 in %5x%6")
                              .arg(label->objectName(), label->text())
                              .arg(needed.width())
                              .arg(needed.height())
                              .arg(label->width())
                              .arg(label->height());
            }
        }
        window->close();
    }
    QVERIFY2(tooBig.isEmpty(), qPrintable(tooBig.join(QLatin1Char('\n'))));
}

void tst_Language::cleanup() {
    for (auto* translator : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

QTEST_MAIN(tst_Language)
#include "tst_language.moc"
