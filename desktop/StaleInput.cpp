// SPDX-License-Identifier: MIT
#include "desktop/StaleInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputEvent>
#include <chrono>

namespace {

// Longer than any exchange can block: a lag beyond it is a jump of the other clock.
constexpr qint64 kClockJumpMs = 60000;

constexpr const char* kCommandProperty = "lampbenchCommand";

bool isCommand(QObject* receiver) {
    return receiver && receiver->property(kCommandProperty).toBool();
}

bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Whether `event` to `receiver` would command the controller.
bool commands(QObject* receiver, QEvent* event) {
    if (!isCommand(receiver)) {
        return false;
    }
    const bool button = qobject_cast<QAbstractButton*>(receiver) != nullptr;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        return button;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        return isEnter(key) || (button && key == Qt::Key_Space);
    }
    default:
        return false;
    }
}

bool isInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

// Lets a command button that was pressed up again without clicking it: its release still goes
// through, and a button that is not down takes it for no click.
void letUpWithoutClick(QObject* receiver) {
    for (QWidget* widget :
         {qobject_cast<QWidget*>(receiver), QWidget::mouseGrabber(), QApplication::focusWidget()}) {
        auto* button = qobject_cast<QAbstractButton*>(widget);
        if (button && isCommand(button) && button->isDown()) {
            button->setDown(false);
        }
    }
}

} // namespace

void markAsCommand(QWidget* widget) {
    widget->setProperty(kCommandProperty, true);
}

StaleInputFilter::StaleInputFilter(QObject* parent)
    : QObject(parent) {
}

qint64 StaleInputFilter::nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::optional<qint64> StaleInputFilter::waited(unsigned long timestamp) {
    if (timestamp == 0) {
        return std::nullopt;
    }
    const qint64 lag = nowMs() - static_cast<qint64>(timestamp);
    if (!m_offset || lag < *m_offset || lag - *m_offset > kClockJumpMs) {
        m_offset = lag;
    }
    return lag - *m_offset;
}

bool StaleInputFilter::eventFilter(QObject* receiver, QEvent* event) {
    if (!isInput(event->type())) {
        return false;
    }
    const auto wait = waited(static_cast<QInputEvent*>(event)->timestamp());
    if (!wait || *wait <= kStaleAfterMs) {
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease) {
        letUpWithoutClick(receiver);
        return false;
    }
    return commands(receiver, event);
}
