// SPDX-License-Identifier: MIT
#pragma once

#include "link/FailureNotice.h"
#include "link/MessageTexts.h"

#include <QString>
#include <QStringList>

// Takes the failure notices of the link's fixed operations while it lives, as the box
// titles and texts they would show, instead of showing them.
class RecordedMessages {
public:
    RecordedMessages() {
        m_previous = setFailureNotice([this](const Outcome& outcome) {
            titles << QString::fromStdString(shownText(kMsgTitle));
            texts << QString::fromStdString(outcomeText(outcome));
        });
    }
    ~RecordedMessages() { setFailureNotice(m_previous); }
    RecordedMessages(const RecordedMessages&) = delete;
    RecordedMessages& operator=(const RecordedMessages&) = delete;

    QStringList titles;
    QStringList texts;

private:
    FailureNotice m_previous;
};
