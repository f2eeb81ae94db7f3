#include "link/ReadBudget.h"

#include <QTest>

// The read budget of one exchange, counted in reads.
class tst_ReadBudget : public QObject {
    Q_OBJECT
private slots:
    void budget_data();
    void budget();
};

void tst_ReadBudget::budget_data() {
    QTest::addColumn<int>("payloadLength");
    QTest::addColumn<int>("reads");
    QTest::newRow("byte read") << 8 << 2991;
    QTest::newRow("byte write") << 10 << 2989;
    QTest::newRow("force") << 6 << 2993;
}

void tst_ReadBudget::budget() {
    QFETCH(int, payloadLength);
    QFETCH(int, reads);

    ReadBudget oneByOne(static_cast<std::size_t>(payloadLength));
    QCOMPARE(oneByOne.remaining(), reads);
    int spent = 1;
    while (oneByOne.spend(1)) {
        ++spent;
    }
    // The read that brings the counter to 3000 is spent, and it ends the exchange even if
    // it completed the reply.
    QCOMPARE(spent, reads);
    QCOMPARE(oneByOne.remaining(), 0);

    // A wait that stands for several reads counts each of them.
    ReadBudget inOneWait(static_cast<std::size_t>(payloadLength));
    QVERIFY(inOneWait.spend(reads - 1));
    QCOMPARE(inOneWait.remaining(), 1);
    QVERIFY(!inOneWait.spend(1));

    ReadBudget overshoot(static_cast<std::size_t>(payloadLength));
    QVERIFY(!overshoot.spend(reads + 50));
}

QTEST_APPLESS_MAIN(tst_ReadBudget)
#include "tst_readbudget.moc"
