// SPDX-License-Identifier: MIT
#pragma once

#include "platform/MessageBox.h"

#include <QString>
#include <QStringList>

// Takes the message boxes that the link raises while it lives, instead of showing them.
class RecordedMessages {
public:
    RecordedMessages() {
        m_previous = setMessageHandler([this](const std::string& title, const std::string& text) {
            titles << QString::fromStdString(title);
            texts << QString::fromStdString(text);
        });
    }
    ~RecordedMessages() { setMessageHandler(m_previous); }
    RecordedMessages(const RecordedMessages&) = delete;
    RecordedMessages& operator=(const RecordedMessages&) = delete;

    QStringList titles;
    QStringList texts;

private:
    MessageHandler m_previous;
};
