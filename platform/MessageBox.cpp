// SPDX-License-Identifier: MIT
#include "platform/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace {
MessageHandler& handler() {
    static MessageHandler current;
    return current;
}
} // namespace

void showCriticalMessage(const std::string& title, const std::string& text) {
    if (handler()) {
        handler()(title, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title),
                    QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

MessageHandler setMessageHandler(MessageHandler next) {
    MessageHandler previous = std::move(handler());
    handler() = std::move(next);
    return previous;
}
