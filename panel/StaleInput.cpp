// SPDX-License-Identifier: MIT
#include "panel/StaleInput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace {

class InputSink : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
        }
    }
};

} // namespace

StaleInputGuard::~StaleInputGuard() {
    if (m_blocked.elapsed() > kStaleAfterMs) {
        dropQueuedInput();
    }
}

void dropQueuedInput() {
    auto* app = QCoreApplication::instance();
    if (!app) {
        return;
    }
    InputSink sink;
    app->installEventFilter(&sink);
    // Takes in what the window system has queued, and the events posted meanwhile.
    QCoreApplication::processEvents();
    app->removeEventFilter(&sink);
}
