// SPDX-License-Identifier: MIT
#include "desktop/MessageBox.h"

#include "link/FailureNotice.h"
#include "link/MessageTexts.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QStyle>

namespace {

QPointer<QMessageBox>& currentFailureBox() {
    static QPointer<QMessageBox> box;
    return box;
}

// A box sizes itself to its text: a short text left its title cut to "系…".
void makeRoomForTitle(QMessageBox& box) {
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(titleBarWidthFor(box.windowTitle(), &box), 0,
                                      QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
}

} // namespace

int titleBarWidthFor(const QString& title, const QWidget* window) {
    QFont font = window->font();
    // Window managers often draw titles bold: the wider of the two.
    font.setBold(true);
    const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    // The window's icon and its three buttons, and a margin at each end.
    return QFontMetrics(font).horizontalAdvance(title) + 6 * titleBar;
}

void showCriticalMessage(const std::string& title, const std::string& text) {
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title),
                    QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
    makeRoomForTitle(box);
    box.exec();
}

QMessageBox* openCriticalMessage(const std::string& title, const std::string& text) {
    auto* box = new QMessageBox(QMessageBox::Critical, QString::fromStdString(title),
                                QString::fromStdString(text), QMessageBox::Ok,
                                QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    makeRoomForTitle(*box);
    box->show();
    return box;
}

void showFailureBox(const Outcome& outcome) {
    const QString text = QString::fromStdString(outcomeText(outcome));
    if (QMessageBox* box = currentFailureBox(); box && box->isVisible()) {
        box->setText(text);
        box->raise();
        box->activateWindow();
        return;
    }
    currentFailureBox() = openCriticalMessage(shownText(kMsgTitle), text.toStdString());
}

QMessageBox* failureBox() {
    QMessageBox* box = currentFailureBox();
    return box && box->isVisible() ? box : nullptr;
}

bool closeFailureBox(const std::string& text) {
    QMessageBox* box = failureBox();
    if (!box || box->text() != QString::fromStdString(text)) {
        return false;
    }
    box->close();
    return true;
}

void showFailuresInBoxes() {
    if (!hasFailureNotice()) {
        setFailureNotice(showFailureBox);
    }
}
