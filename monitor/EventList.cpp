// SPDX-License-Identifier: MIT
#include "monitor/EventList.h"

#include "desktop/MessageBox.h"
#include "link/MessageTexts.h"
#include "monitor/LimitEvents.h"
#include "readings/EventFile.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// "2026-12-25T21:30:00.123+01:00  D100 above …" as the file keeps it.
EventLine eventLine(const QString& shown) {
    // Splits at the first double space, the same separator LimitEvents puts between time and text,
    // so "T  a  b" gives the time "T" and the text "a  b". A line without one becomes all text
    // with an empty time.
    const qsizetype gap = shown.indexOf(QLatin1String("  "));
    return gap < 0 ? EventLine{QString(), shown} : EventLine{shown.left(gap), shown.mid(gap + 2)};
}

} // namespace

EventList::EventList(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("eventList"));
    m_events = new LimitEvents(this);
    auto* title = new QLabel(tr("事件"), this);
    auto* copy = new QPushButton(tr("复制"), this);
    copy->setObjectName(QStringLiteral("copyEvents"));
    auto* clear = new QPushButton(tr("清除"), this);
    clear->setObjectName(QStringLiteral("clearEvents"));
    auto* save = new QPushButton(tr("导出…"), this);
    save->setObjectName(QStringLiteral("exportEvents"));
    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(0, 0, 0, 0);
    heading->addWidget(title);
    heading->addStretch();
    heading->addWidget(copy);
    heading->addWidget(clear);
    heading->addWidget(save);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(heading);
    layout->addWidget(m_events);

    connect(copy, &QPushButton::clicked, this, &EventList::copyLines);
    // The list only: what a file beside the log keeps stays there.
    connect(clear, &QPushButton::clicked, m_events, &LimitEvents::clear);
    // Connected after LimitEvents::clear because Qt runs slots in the order they were connected,
    // so the count is already 0 here. Clearing a QListWidget doesn't emit changed(), so without
    // this an emptied list with no limits set would stay on screen.
    connect(clear, &QPushButton::clicked, this, [this] { setVisible(m_events->worthShowing()); });
    connect(save, &QPushButton::clicked, this, &EventList::exportLines);
    connect(m_events, &LimitEvents::changed, this,
            [this] { setVisible(m_events->worthShowing()); });
    // Starts hidden; the first changed() from LimitEvents, sent by watch() or by a new line,
    // decides whether it appears.
    hide();
}

void EventList::copyLines() {
    QStringList lines;
    const auto selected = m_events->selectedItems();
    // Walks the list rather than the selection, so lines are copied in the order shown, whatever
    // order they were picked in. With nothing selected, every line is taken.
    for (int i = 0; i < m_events->count(); ++i) {
        if (selected.isEmpty() || m_events->item(i)->isSelected()) {
            lines << m_events->item(i)->text();
        }
    }
    QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

void EventList::exportLines() {
    QString path = QFileDialog::getSaveFileName(
        this, tr("导出事件"), QDir::home().filePath(QStringLiteral("lampbench.events.csv")),
        tr("CSV 文件 (*.csv)"));
    if (path.isEmpty()) {
        return;
    }
    // A name typed as "events" becomes "events.csv", while "events.txt" keeps its own ending.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QLatin1String(".csv");
    }
    // Takes the whole list; unlike copying, a selection makes no difference here.
    QList<EventLine> lines;
    for (int i = 0; i < m_events->count(); ++i) {
        lines << eventLine(m_events->item(i)->text());
    }
    QFile file(path);
    const QByteArray bytes = eventsCsv(lines);
    // The steps run left to right and stop at the first failure. The flush pushes out what QFile
    // still buffers, so an error such as a full disk is reported here instead of passing unnoticed
    // when the file closes.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush()) {
        openCriticalMessage(shownText(kMsgTitle), tr("无法写入 %1").arg(path).toStdString());
    }
}
