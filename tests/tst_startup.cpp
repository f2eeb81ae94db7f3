#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

// The built programs as a user starts them from a shell.
class tst_Startup : public QObject {
    Q_OBJECT
private slots:
    void withoutDisplay_data();
    void withoutDisplay();
};

void tst_Startup::withoutDisplay_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("display"); // empty: DISPLAY not set
    QTest::addColumn<QString>("says");

    QTest::newRow("panel, no DISPLAY") << LAMPBENCH_PANEL << QString() << "no display found";
    QTest::newRow("panel, a display with no server") << LAMPBENCH_PANEL << ":4177"
                                                     << "cannot open the display :4177";
    QTest::newRow("demo, no DISPLAY") << LAMPBENCH_DEMO << QString() << "no display found";
}

void tst_Startup::withoutDisplay() {
    QFETCH(QString, program);
    QFETCH(QString, display);
    QFETCH(QString, says);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"}) {
        env.remove(QString::fromLatin1(name));
    }
    if (!display.isEmpty()) {
        env.insert(QStringLiteral("DISPLAY"), display);
    }
    QProcess run;
    run.setProcessEnvironment(env);
    run.start(program, {});
    QVERIFY(run.waitForFinished(30000));

    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(run.readAllStandardError());
    QCOMPARE(err.count(QLatin1Char('\n')), 1);
    QVERIFY2(err.contains(says), qPrintable(err));
    QVERIFY2(err.contains(QLatin1String("DISPLAY")), qPrintable(err));
    QVERIFY2(!err.contains(QLatin1String("einstall")), qPrintable(err));
}

QTEST_GUILESS_MAIN(tst_Startup)
#include "tst_startup.moc"
