// SPDX-License-Identifier: MIT
#include "platform/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

// The box that the link raises: modal, critical icon, one OK button; and the seam that
// takes its place.
class tst_MessageBox : public QObject {
    Q_OBJECT
private slots:
    void showsModalCriticalBox();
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

void tst_MessageBox::handlerTakesTheBox() {
    QStringList seen;
    const MessageHandler before =
        setMessageHandler([&](const std::string& title, const std::string& text) {
            seen << QString::fromStdString(title + "|" + text);
        });
    showCriticalMessage("系统提示!", "写入超时！");
    setMessageHandler(before);
    QCOMPARE(seen, QStringList{QStringLiteral("系统提示!|写入超时！")});
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

QTEST_MAIN(tst_MessageBox)
#include "tst_messagebox.moc"
