// SPDX-License-Identifier: MIT
#include "desktop/WheelGuard.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

class WheelToParent : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::Wheel) {
            return false;
        }
        // The list or table under the pointer scrolls, as it would beside the box.
        if (auto* widget = qobject_cast<QWidget*>(object); widget && widget->parentWidget()) {
            QApplication::sendEvent(widget->parentWidget(), event);
        }
        return true;
    }
};

WheelToParent* guard() {
    static auto* filter = new WheelToParent(QCoreApplication::instance());
    return filter;
}

} // namespace

void refuseWheel(QWidget* widget) {
    // Without focus by the wheel either: a box scrolled over takes none.
    widget->setFocusPolicy(Qt::StrongFocus);
    widget->installEventFilter(guard());
}
