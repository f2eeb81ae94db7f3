// SPDX-License-Identifier: MIT
#include "monitor/TrendOpening.h"

#include "monitor/DeviceMonitor.h"
#include "monitor/MonitorLog.h"
#include "trend/TrendWindow.h"

#include <QDateTime>
#include <QEvent>

namespace {

// Ends the trend's lines when the monitor is hidden without a log, as its poll stops then.
// The monitor is taken from the event: a monitor being destroyed is hidden by QWidget's own
// destructor, when it is no DeviceMonitor any more.
class MonitorHidden : public QObject {
public:
    explicit MonitorHidden(TrendWindow* trend)
        : QObject(trend)
        , m_trend(trend) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto* monitor = qobject_cast<DeviceMonitor*>(watched);
        if (event->type() == QEvent::Hide && monitor && !monitor->log()->running()) {
            m_trend->breakLine(QDateTime::currentDateTime());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TrendWindow* m_trend;
};

bool sameRows(const QList<MonitorRow>& a, const QList<MonitorRow>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].type != b[i].type || a[i].gain != b[i].gain ||
            a[i].offset != b[i].offset) {
            return false;
        }
    }
    return true;
}

} // namespace

TrendWindow* openTrend(DeviceMonitor* monitor, const QList<MonitorRow>& rows) {
    if (rows.isEmpty()) {
        return nullptr;
    }
    // A trend closed keeps its readings and goes on taking them: opened again for the same
    // rows, it shows every reading since it was first opened.
    for (TrendWindow* kept : monitor->findChildren<TrendWindow*>(Qt::FindDirectChildrenOnly)) {
        if (sameRows(kept->rows(), rows)) {
            kept->show();
            kept->raise();
            return kept;
        }
    }
    auto* trend = new TrendWindow(rows, monitor);
    QObject::connect(monitor, &DeviceMonitor::valuesShown, trend,
                     [trend](const MemoryImage& image) {
                         trend->addReadings(QDateTime::currentDateTime(), image);
                     });
    monitor->installEventFilter(new MonitorHidden(trend));
    trend->show();
    trend->raise();
    return trend;
}
