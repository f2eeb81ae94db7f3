// SPDX-License-Identifier: MIT
#include "monitor/DeviceMonitor.h"

#include "desktop/Icons.h"
#include "desktop/MessageBox.h"
#include "desktop/SettingsFile.h"
#include "desktop/StaleInput.h"
#include "desktop/WheelGuard.h"
#include "link/MessageTexts.h"
#include "monitor/EventList.h"
#include "monitor/LimitEvents.h"
#include "monitor/LineStatus.h"
#include "monitor/MonitorLog.h"
#include "monitor/OneLine.h"
#include "monitor/RowSettings.h"
#include "monitor/TypeEditing.h"
#include "monitor/ValueRefusal.h"
#include "points/PointColumns.h"
#include "points/PointList.h"
#include "points/PointRange.h"
#include "points/PointScale.h"
#include "readings/EventFile.h"
#include "recording/PollPeriod.h"
#include "recording/Recording.h"
#ifdef LAMPBENCH_TREND
#include "monitor/TrendOpening.h"
#include "trend/LogTrend.h"
#endif

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

enum Column { kDevice, kType, kValue, kUnit, kLabel, kColumns };

constexpr const char* kGeometryKey = "monitor/geometry";
constexpr const char* kEventsFileKey = "monitor/eventsFile";
// The rows the monitor has room for when it first opens.
constexpr int kRowsAtFirst = 12;
// Between the panel and the monitor opened beside it.
constexpr int kGapBesidePanel = 8;

// .lblist opens from Explorer (the installer registers it); lists saved as .json still open.
QString listFilter() {
    return DeviceMonitor::tr("监视列表 (*.lblist *.json)");
}

bool isEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// The editor of a value: Enter confirms it, and the value goes to `confirm` instead of into
// the cell; Esc, Tab or a click elsewhere ends the edit without a write. A stale Enter is
// dropped, as a stale click on a button is.
class ValueEditing : public QStyledItemDelegate {
public:
    ValueEditing(std::function<void(int row, const QString& text)> confirm, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_confirm(std::move(confirm)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        markAsCommand(editor);
        return editor;
    }

    void setModelData(QWidget* editor, QAbstractItemModel*,
                      const QModelIndex& index) const override {
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            m_confirm(index.row(), line->text());
        }
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
                return true;
            }
        }
        if (editor && event->type() == QEvent::FocusOut && !QApplication::activePopupWidget()) {
            emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
            return false;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    std::function<void(int, const QString&)> m_confirm;
};

} // namespace

DeviceMonitor::DeviceMonitor(QWidget* parent)
    : DeviceMonitor(nullptr, parent) {
}

DeviceMonitor::DeviceMonitor(Recording* recording, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_recording(recording ? recording : new Recording(this)) {
    setObjectName(QStringLiteral("DeviceMonitor"));
    showTitle();
    setWindowIcon(programIcon());

    m_table = new QTableWidget(0, kColumns, this);
    m_table->setObjectName(QStringLiteral("monitorRows"));
    m_table->setHorizontalHeaderLabels(
        {tr("软元件"), tr("类型"), tr("值"), tr("单位"), tr("标签")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    // The unit and the label are short words beside the value: only as wide as they are.
    m_table->horizontalHeader()->setSectionResizeMode(kUnit, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(kDevice, QHeaderView::ResizeToContents);
    // The type as wide as its editor, the value as its widest reading with the mark of a
    // limit crossed: fixed, so that no reading moves the columns.
    {
        QComboBox types;
        types.addItem(QStringLiteral("uint32")); // the widest type's name
        m_table->setColumnWidth(kType, types.sizeHint().width());
    }
    m_table->setColumnWidth(kValue,
                            fontMetrics().horizontalAdvance(QStringLiteral("-2147483648")) +
                                style()->pixelMetric(QStyle::PM_SmallIconSize) +
                                4 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1));
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Editing a value begins only on purpose: a double-click, F2, or Enter on it (see
    // eventFilter). A key typed on a selected row is not an edit, and never a write.
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_table->setItemDelegateForColumn(
        kValue,
        new ValueEditing([this](int row, const QString& text) { confirmValue(row, text); }, this));
    m_table->setItemDelegateForColumn(
        kType,
        new TypeEditing(
            [this](int row) { return row < m_rows.size() ? typesFor(m_rows[row]) : QStringList(); },
            [this](int row, const QString& type) {
                // Once the edit has ended: the rows are built anew for the type.
                if (row >= m_rows.size()) {
                    return;
                }
                QMetaObject::invokeMethod(
                    this,
                    [this, row, type, name = m_rows[row].name] {
                        if (row < m_rows.size() && m_rows[row].name == name) {
                            changeType(row, type);
                        }
                    },
                    Qt::QueuedConnection);
            },
            this));
    // As tall as a line of text: a row holds no box but while its type is edited.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    m_table->installEventFilter(this);

    m_newDevice = new QLineEdit(this);
    m_newDevice->setObjectName(QStringLiteral("newDevice"));
    m_newDevice->setPlaceholderText(QStringLiteral("D100, Y3, M8000, D100.3, D100-D119 …"));
    auto* add = new QPushButton(tr("添加"), this);
    add->setObjectName(QStringLiteral("addRow"));
    auto* remove = new QPushButton(tr("删除"), this);
    remove->setObjectName(QStringLiteral("removeRow"));

    // Why the name in the field names no device, until the next one is added: a line of
    // its own under the field, cut at the window's edge, so that nothing moves when it shows
    // and a long reason never widens the window.
    m_refusal = new OneLine(Qt::ElideRight, this);
    m_refusal->setObjectName(QStringLiteral("deviceRefusal"));
    m_refusal->hide();

    auto* controls = new QHBoxLayout;
    controls->addWidget(m_newDevice);
    controls->addWidget(add);
    controls->addWidget(remove);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    // What happened, with the time: limits crossed, the line lost and back, boxes shown;
    // shown once there is an event or a row has limits. Right under the rows, so that when
    // it shows only the rows' room shrinks, and no control moves.
    auto* events = new EventList(this);
    m_events = events->events();
    layout->addWidget(events);
    connect(m_events, &LimitEvents::added, this, &DeviceMonitor::keepEvent);
    layout->addLayout(controls);
    layout->addWidget(m_refusal);
    // A row of its own: beside the field and its buttons it would make the window too wide
    // to open beside the panel on a small screen.
    auto* views = new QHBoxLayout;
    auto* list = new QToolButton(this);
    list->setObjectName(QStringLiteral("listMenu"));
    list->setText(tr("列表"));
    list->setPopupMode(QToolButton::InstantPopup);
    auto* listMenu = new QMenu(list);
    connect(listMenu->addAction(tr("打开…")), &QAction::triggered, this, [this] {
        const QString path =
            QFileDialog::getOpenFileName(this, tr("打开列表"), QString(), listFilter());
        if (!path.isEmpty()) {
            openList(path);
        }
    });
    QAction* save = listMenu->addAction(tr("保存"));
    // Ctrl+S, as in every editor, wherever the focus is in the monitor.
    save->setShortcut(QKeySequence::Save);
    save->setShortcutContext(Qt::WindowShortcut);
    addAction(save);
    connect(save, &QAction::triggered, this, [this] {
        if (m_listFile.isEmpty()) {
            saveListAs();
        } else {
            saveList(m_listFile);
        }
    });
    connect(listMenu->addAction(tr("另存为…")), &QAction::triggered, this,
            &DeviceMonitor::saveListAs);
    listMenu->addSeparator();
    connect(listMenu->addAction(tr("导入注释…")), &QAction::triggered, this, [this] {
        const QString path =
            QFileDialog::getOpenFileName(this, tr("导入软元件注释"), QString(),
                                         tr("软元件注释 (*.csv *.tsv *.txt);;所有文件 (*)"));
        if (!path.isEmpty()) {
            importComments(path);
        }
    });
    connect(listMenu->addAction(tr("粘贴软元件")), &QAction::triggered, this,
            [this] { addColumnRows(QGuiApplication::clipboard()->text()); });
    connect(listMenu->addAction(tr("复制行")), &QAction::triggered, this,
            [this] { QGuiApplication::clipboard()->setText(copiedRows()); });
    list->setMenu(listMenu);
    views->addWidget(list);
    auto* settings = new QPushButton(tr("显示…"), this);
    settings->setObjectName(QStringLiteral("rowSettings"));
    views->addWidget(settings);
    connect(settings, &QPushButton::clicked, this, &DeviceMonitor::editRowSettings);
#ifdef LAMPBENCH_TREND
    auto* trend = new QPushButton(tr("趋势…"), this);
    trend->setObjectName(QStringLiteral("openTrend"));
    views->addWidget(trend);
    connect(trend, &QPushButton::clicked, this, [this] { openTrend(this, chosenRows()); });
    // A log written earlier, this monitor's or watch --csv's, read back in a trend; compact,
    // beside the trend of the rows.
    auto* logTrend = new QToolButton(this);
    logTrend->setText(tr("打开记录…"));
    logTrend->setObjectName(QStringLiteral("openLogTrend"));
    views->addWidget(logTrend);
    connect(logTrend, &QToolButton::clicked, this, [this] { askLogTrend(this); });
#endif
    views->addStretch();
    layout->addLayout(views);
    // The poll's period: a button that shows it, with a menu of periods and "其他…" for any
    // other; compact, so that the monitor still opens beside the panel on a small screen.
    m_period = new QToolButton(this);
    m_period->setObjectName(QStringLiteral("pollPeriod"));
    m_period->setToolTip(tr("轮询周期"));
    m_period->setPopupMode(QToolButton::InstantPopup);
    auto* periods = new QMenu(m_period);
    for (const int ms :
         {100, 200, 500, 1000, 2000, 5000, 10000, 30000, 60000, 300000, 600000, 1800000, 3600000}) {
        connect(periods->addAction(periodText(ms)), &QAction::triggered, this,
                [this, ms] { setPollPeriod(ms); });
    }
    connect(periods->addAction(tr("其他…")), &QAction::triggered, this, [this] {
        bool ok = false;
        const int ms = QInputDialog::getInt(this, tr("轮询周期"), tr("周期（毫秒）"), m_periodMs,
                                            kShortestPollMs, kLongestPollMs, 100, &ok);
        if (ok) {
            setPollPeriod(ms);
        }
    });
    m_period->setMenu(periods);
    // As large as its largest text ("30 分钟", or one set by "其他…" to the millisecond,
    // "3599999 ms"), so that a period chosen moves nothing.
    QSize periodSize;
    for (const int ms : {1800000, 3599999}) {
        m_period->setText(periodText(ms));
        periodSize = periodSize.expandedTo(m_period->sizeHint());
    }
    m_period->setFixedSize(periodSize);
    m_periodMs = savedPollPeriod();
    m_period->setText(periodText(m_periodMs));
    // A line of its own, so that nothing under the pointer moves when it shows.
    m_slowLine = new OneLine(Qt::ElideRight, this);
    m_slowLine->setObjectName(QStringLiteral("slowLine"));
    m_slowLine->hide();
    m_log = new MonitorLog(this);
    connect(m_log, &MonitorLog::startAsked, this,
            [this](const QString& path, LogSplit split) { m_log->start(path, m_rows, split); });
    layout->addWidget(m_log);
    m_lineStatus = new LineStatus(this);
    // The period beside the line's health, and the line that says when the line cannot keep
    // it beside them, in the row's room: on a row of their own they made the window too tall
    // to open beside the panel on a small screen.
    m_lineStatus->addBesideButton(m_period);
    m_lineStatus->addBesideButton(m_slowLine, 1);
    layout->addWidget(m_lineStatus);

    const auto addTyped = [this] {
        if (addRow(m_newDevice->text())) {
            m_newDevice->clear();
        } else {
            // The name stays to be mended, and whatever is typed next replaces it.
            m_newDevice->selectAll();
        }
    };
    connect(add, &QPushButton::clicked, this, addTyped);
    connect(m_newDevice, &QLineEdit::returnPressed, this, addTyped);
    connect(remove, &QPushButton::clicked, this, &DeviceMonitor::removeSelectedRows);

    // The monitor's consumers of the stream: the rows shown and their limits first, then
    // the log.
    connect(m_recording, &Recording::taken, this, &DeviceMonitor::showReadings);
    connect(m_recording, &Recording::taken, m_log,
            [this](const RowReadings& readings) { m_log->record(readings); });
#ifdef LAMPBENCH_TREND
    recordTrend(this);
#endif
    m_rows = savedMonitorRows();
    m_recording->setRows(m_rows);
    rebuild();
    showKeptEvents();
    placeWindow();
}

void DeviceMonitor::keepTrendLook(const MonitorRow& row) {
    bool kept = false;
    for (MonitorRow& own : m_rows) {
        if (readsAlike(own, row) && own.trend != row.trend) {
            own.trend = row.trend;
            kept = true;
        }
    }
    if (!kept) {
        return;
    }
    // The log's columns and the trend's readings stay as they are.
    saveMonitorRows(m_rows);
    m_recording->setRows(m_rows);
    if (!m_listFile.isEmpty()) {
        setWindowModified(true);
    }
}

void DeviceMonitor::showCycle(qint64 ms) {
    const bool slow = ms > m_periodMs;
    if (slow) {
        m_slowLine->setLine(tr("线路跟不上 %1 ms 的周期：一轮轮询用了 %2 ms，按线路允许的速度轮询")
                                .arg(m_periodMs)
                                .arg(ms));
    }
    m_slowLine->setVisible(slow);
}

void DeviceMonitor::setPollPeriod(int ms) {
    m_periodMs = std::clamp(ms, kShortestPollMs, kLongestPollMs);
    savePollPeriod(m_periodMs);
    m_period->setText(periodText(m_periodMs));
    m_slowLine->hide();
    emit periodChosen(m_periodMs);
}

QString DeviceMonitor::periodText(int ms) {
    if (ms >= 60000 && ms % 60000 == 0) {
        return tr("%1 分钟").arg(ms / 60000);
    }
    if (ms >= 1000 && ms % 1000 == 0) {
        return tr("%1 秒").arg(ms / 1000);
    }
    return QStringLiteral("%1 ms").arg(ms);
}

void DeviceMonitor::addEvent(const QString& text) {
    m_events->add(text);
}

void DeviceMonitor::keepEvent(const QDateTime& at, const QString& text) {
    const QString path = m_log->eventsFile(at);
    if (path.isEmpty()) {
        return;
    }
    QString why;
    if (appendEvent(path, at, text, &why, m_log->byteOrderMark())) {
        QSettings settings{QString::fromLatin1(kSettingsOrganisation),
                           QString::fromLatin1(kSettingsApplication)};
        settings.setValue(QLatin1String(kEventsFileKey), path);
    }
}

void DeviceMonitor::showKeptEvents() {
    const QSettings settings{QString::fromLatin1(kSettingsOrganisation),
                             QString::fromLatin1(kSettingsApplication)};
    const QString path = settings.value(QLatin1String(kEventsFileKey)).toString();
    if (path.isEmpty()) {
        return;
    }
    // Its newest lines, all the list keeps: the file may hold months of them.
    for (const EventLine& event : readEvents(path, LimitEvents::kKept)) {
        m_events->showKept(event.time, event.text);
    }
}

void DeviceMonitor::confirmValue(int index, const QString& text) {
    if (index < 0 || index >= m_rows.size()) {
        return;
    }
    const QString refusal = valueRefusal(m_rows[index], text);
    if (!refusal.isEmpty()) {
        // The operator's own input: the box never holds up the poll. Once it is answered,
        // the edit opens again with what was typed, to be mended.
        QMessageBox* box = openCriticalMessage(shownText(kMsgTitle), refusal.toStdString());
        addEvent(tr("提示框：%1").arg(refusal));
        connect(box, &QDialog::finished, this,
                [this, name = m_rows[index].name, text] { editAgain(name, text); });
        return;
    }
    // The value goes to the controller; the next poll shows what the controller then holds.
    emit writeAsked(m_rows[index], text);
}

void DeviceMonitor::editAgain(const QString& device, const QString& text) {
    // The rows may have changed while the box was up: the edit goes back to its device.
    const auto at = std::find_if(m_rows.cbegin(), m_rows.cend(),
                                 [&](const MonitorRow& row) { return row.name == device; });
    if (at == m_rows.cend() || m_table->viewport()->findChild<QLineEdit*>()) {
        return;
    }
    const int row = static_cast<int>(at - m_rows.cbegin());
    m_table->setCurrentCell(row, kValue);
    m_table->editItem(m_table->item(row, kValue));
    if (auto* editor = qobject_cast<QLineEdit*>(m_table->indexWidget(m_table->currentIndex()))) {
        editor->setText(text);
        // Whatever is typed next replaces it; an arrow key keeps it, to be mended.
        editor->selectAll();
    }
}

void DeviceMonitor::removeSelectedRows() {
    QList<int> selected;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows()) {
        selected << index.row();
    }
    if (selected.isEmpty() && m_table->currentRow() >= 0) {
        selected << m_table->currentRow();
    }
    std::sort(selected.begin(), selected.end(), std::greater<>());
    for (const int at : selected) {
        if (at < m_rows.size()) {
            m_rows.removeAt(at);
        }
    }
    if (!selected.isEmpty()) {
        keepRows();
    }
}

bool DeviceMonitor::eventFilter(QObject* object, QEvent* event) {
    // While a value is edited, its keys go to the editor, not to the table.
    if (object == m_table && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isEnter(key) && m_table->currentItem() &&
            (m_table->currentColumn() == kValue || m_table->currentColumn() == kType)) {
            m_table->editItem(m_table->currentItem());
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            removeSelectedRows();
            return true;
        }
        // A column of names from a spreadsheet, and rows out to one.
        if (key->matches(QKeySequence::Paste)) {
            addColumnRows(QGuiApplication::clipboard()->text());
            return true;
        }
        if (key->matches(QKeySequence::Copy)) {
            QGuiApplication::clipboard()->setText(copiedRows());
            return true;
        }
    }
    return QWidget::eventFilter(object, event);
}

void DeviceMonitor::placeWindow() {
    const QSettings settings{QString::fromLatin1(kSettingsOrganisation),
                             QString::fromLatin1(kSettingsApplication)};
    if (restoreGeometry(settings.value(QLatin1String(kGeometryKey)).toByteArray())) {
        return;
    }
    // At first as large as the columns and a dozen rows need, within the screen's room.
    resize(roomForRows(kRowsAtFirst));
    m_firstSize = size();
    m_untilFramed = true;
    QWidget* panel = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* screen = panel ? panel->screen() : QGuiApplication::primaryScreen();
    if (!panel || !screen) {
        return;
    }
    // Beside the panel, never over it: on its right or its left, else below or above it. The
    // monitor's frame is taken to be as wide as the panel's, which is up already.
    QSize frame = panel->frameGeometry().size() - panel->size();
    // A panel shown a moment ago (at start-up) may not have its frame from the window
    // manager yet: a title bar is then taken to be two lines of text tall and the borders a
    // quarter line each, so that the monitor's frame stays on the screen; the monitor, not
    // framed yet either, is then placed by its inside. A platform without frames has none.
    QPoint inFrame;
    if (frame.isNull() && QGuiApplication::platformName() != QLatin1String("offscreen") &&
        QGuiApplication::platformName() != QLatin1String("minimal")) {
        frame = QSize(fontMetrics().height() / 2, 2 * fontMetrics().height());
        inFrame = QPoint(frame.width() / 2, frame.height() - frame.width() / 2);
    }
    const QRect room = screen->availableGeometry();
    resize(std::min(width(), room.width() - frame.width()),
           std::min(height(), room.height() - frame.height()));
    const auto besidePanel = [panel] {
        return panel->frameGeometry().adjusted(-kGapBesidePanel, -kGapBesidePanel, kGapBesidePanel,
                                               kGapBesidePanel);
    };
    QRect beside = besidePanel();
    int right = room.right() - beside.right() - frame.width();
    int left = beside.left() - room.left() - frame.width();
    // A panel in the middle of a small screen (a desktop scaled by 2) leaves room on neither
    // side, where the screen has room for both side by side: the panel moves over, once, as
    // the monitor first opens, rather than the monitor hiding its columns or the panel.
    if (std::max(right, left) < width() &&
        beside.width() + width() + frame.width() <= room.width()) {
        const bool onRight = right >= left;
        const int shift = width() - (onRight ? right : left);
        panel->move(panel->pos() + QPoint(onRight ? -shift : shift, 0));
        beside = besidePanel();
        right = room.right() - beside.right() - frame.width();
        left = beside.left() - room.left() - frame.width();
    }
    int below = room.bottom() - beside.bottom() - frame.height();
    int above = beside.top() - room.top() - frame.height();
    const int narrowest = minimumSizeHint().width();
    // The same, above or below, on a screen too narrow for both side by side.
    const int shortest = minimumSizeHint().height();
    if (std::max(right, left) < std::min(width(), narrowest) && std::max(below, above) < shortest &&
        beside.height() + shortest + frame.height() <= room.height()) {
        const bool onBelow = below >= above;
        const int shift = shortest - (onBelow ? below : above);
        panel->move(panel->pos() + QPoint(0, onBelow ? -shift : shift));
        beside = besidePanel();
        below = room.bottom() - beside.bottom() - frame.height();
        above = beside.top() - room.top() - frame.height();
    }
    if (std::max(right, left) >= std::min(width(), narrowest) || std::max(below, above) <= 0) {
        const bool onRight = right >= width() || right >= left;
        resize(std::min(width(), std::max(onRight ? right : left, narrowest)), height());
        const int top =
            std::clamp(beside.top() + kGapBesidePanel, room.top(),
                       std::max(room.top(), room.bottom() + 1 - height() - frame.height()));
        move(QPoint(onRight ? beside.right() + 1 : beside.left() - width() - frame.width(), top) +
             inFrame);
        return;
    }
    const bool onBelow = below >= above;
    resize(std::min(width(), room.width() - frame.width()),
           std::min(height(), onBelow ? below : above));
    move(QPoint(std::clamp(beside.left() + kGapBesidePanel, room.left(),
                           room.right() + 1 - width() - frame.width()),
                onBelow ? beside.bottom() + 1 : beside.top() - height() - frame.height()) +
         inFrame);
}

void DeviceMonitor::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Once the window manager has framed the monitor placed at first: a frame taller than
    // the one allowed for keeps it on the screen still, the window shortened if need be.
    const QScreen* own = screen();
    const QRect frame = frameGeometry();
    if (!m_untilFramed || !own || frame.size() == size()) {
        return;
    }
    m_untilFramed = false;
    const QRect room = own->availableGeometry();
    if (room.contains(frame)) {
        return;
    }
    const QSize edges = frame.size() - size();
    resize(width(), std::min(height(), room.height() - edges.height()));
    move(std::clamp(frame.x(), room.left(),
                    std::max(room.left(), room.right() + 1 - width() - edges.width())),
         std::clamp(frame.y(), room.top(),
                    std::max(room.top(), room.bottom() + 1 - height() - edges.height())));
}

QSize DeviceMonitor::roomForRows(int rows) const {
    QHeaderView* columns = m_table->horizontalHeader();
    int wide = 0;
    for (int column = 0; column < kColumns; ++column) {
        if (column == kType || column == kValue) {
            wide += m_table->columnWidth(column);
            continue;
        }
        // As wide as the header and every cell, as a column sized to its contents is, and
        // the label's with room for a few words.
        int needed = std::max(columns->sectionSizeHint(column),
                              column == kLabel ? fontMetrics().averageCharWidth() * 16 : 0);
        for (int row = 0; row < m_table->rowCount(); ++row) {
            needed = std::max(
                needed, m_table->sizeHintForIndex(m_table->model()->index(row, column)).width());
        }
        // And, as the header sizes a column to its contents, a pixel more and the grid's line.
        wide += needed + 1 + (m_table->showGrid() ? 1 : 0);
    }
    const QMargins margins = layout()->contentsMargins();
    const int frame = 2 * m_table->frameWidth();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_table);
    const int tableHigh = columns->sizeHint().height() +
                          rows * m_table->verticalHeader()->defaultSectionSize() + frame;
    const int others = layout()->sizeHint().height() - m_table->sizeHint().height();
    return {std::max(wide + frame + scrollBar + margins.left() + margins.right(),
                     layout()->sizeHint().width()),
            others + tableHigh};
}

void DeviceMonitor::hideEvent(QHideEvent* event) {
    // The rows are polled no more, unless a log runs: the recording's lines end here.
    if (!m_log->running()) {
        m_recording->interrupt(QDateTime::currentDateTime());
    }
    QSettings settings{QString::fromLatin1(kSettingsOrganisation),
                       QString::fromLatin1(kSettingsApplication)};
    settings.setValue(QLatin1String(kGeometryKey), saveGeometry());
    QWidget::hideEvent(event);
}

QString DeviceMonitor::noReadingText() {
    return tr("无读数");
}

void DeviceMonitor::watchLine(LineWatch* watch) {
    m_lineStatus->watch(watch);
}

bool DeviceMonitor::addRow(const QString& device, const QString& type) {
    QString why;
    if (isPointRange(device)) {
        const auto range =
            parsePointRange(type.isEmpty() ? device : device + QLatin1Char(':') + type, &why);
        if (!range) {
            m_refusal->setLine(why);
            m_refusal->show();
            return false;
        }
        QList<MonitorRow> rows;
        for (const Point& point : *range) {
            rows << MonitorRow(point);
        }
        return addNewRows(rows, {}) > 0;
    }
    const auto row =
        monitorRow(type.isEmpty() ? device : device + QLatin1Char(':') + type, std::nullopt, &why);
    const bool listed = row && isListed(*row);
    if (!row || listed) {
        m_refusal->setLine(listed ? tr("%1 已在列表中").arg(row->typedName()) : why);
        m_refusal->show();
        return false;
    }
    m_refusal->setLine(QString());
    m_refusal->hide();
    m_rows << *row;
    keepRows();
    return true;
}

int DeviceMonitor::addColumnRows(const QString& text) {
    const ColumnRows read = rowsFromColumns(text);
    QList<MonitorRow> rows;
    for (const Point& point : read.points) {
        rows << MonitorRow(point);
    }
    return addNewRows(rows, read.unread);
}

bool DeviceMonitor::isListed(const MonitorRow& row) const {
    return std::any_of(m_rows.cbegin(), m_rows.cend(), [&](const MonitorRow& listed) {
        return listed.name == row.name && listed.type == row.type;
    });
}

int DeviceMonitor::addNewRows(const QList<MonitorRow>& rows, const QStringList& unread) {
    QStringList listed;
    int added = 0;
    for (const MonitorRow& row : rows) {
        // Once in the list, as a device typed in the field is: a range or a column that
        // holds a row already listed adds the others.
        if (isListed(row)) {
            listed << row.typedName();
            continue;
        }
        m_rows << row;
        ++added;
    }
    QStringList why;
    if (!unread.isEmpty()) {
        why << tr("%1 个软元件无法读取，未添加：%2")
                   .arg(unread.size())
                   .arg(unread.join(QStringLiteral("、")));
    }
    if (listed.size() == 1) {
        why << tr("%1 已在列表中").arg(listed.first());
    } else if (!listed.isEmpty()) {
        why << tr("%1 个软元件已在列表中，未再添加：%2")
                   .arg(listed.size())
                   .arg(listed.join(QStringLiteral("、")));
    }
    //: the mark between two reasons on one line
    m_refusal->setLine(why.join(tr("；")));
    m_refusal->setVisible(!why.isEmpty());
    if (added > 0) {
        keepRows();
    }
    return added;
}

bool DeviceMonitor::importComments(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_refusal->setLine(
            tr("无法读取 %1：%2").arg(QDir::toNativeSeparators(path), file.errorString()));
        m_refusal->show();
        return false;
    }
    addColumnRows(decodeCommentFile(file.readAll()));
    return true;
}

QString DeviceMonitor::copiedRows() const {
    QList<int> selected;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows()) {
        selected << index.row();
    }
    // In the rows' order, and all of them when none is chosen.
    std::sort(selected.begin(), selected.end());
    QList<Point> chosen;
    for (const int row : std::as_const(selected)) {
        if (row < m_rows.size()) {
            chosen << m_rows[row];
        }
    }
    return columnsOfRows(chosen.isEmpty() ? pointsOf(m_rows) : chosen);
}

void DeviceMonitor::keepRows() {
    saveMonitorRows(m_rows);
    m_recording->setRows(m_rows);
    rebuild();
    // The log's columns are the rows': a changed row is never written under its old header.
    if (m_log->followRows(m_rows)) {
        addEvent(tr("软元件已改变，记录换到新文件 %1")
                     .arg(QDir::toNativeSeparators(m_log->currentFile())));
    }
    if (!m_listFile.isEmpty()) {
        setWindowModified(true);
    }
}

void DeviceMonitor::changeType(int index, const QString& type) {
    auto row = monitorRow(m_rows[index].name, valueTypeNamed(type.toStdString()));
    if (!row) {
        return;
    }
    const MonitorRow& was = m_rows[index];
    row->label = was.label;
    row->unit = was.unit;
    // A scale and limits are for a number: shown as hex digits, the row has none.
    if (takesScale(*row)) {
        row->gain = was.gain;
        row->offset = was.offset;
        row->decimals = was.decimals;
        row->low = was.low;
        row->high = was.high;
    }
    m_rows[index] = *row;
    keepRows();
}

void DeviceMonitor::editRowSettings() {
    const int index = m_table->currentRow();
    if (index < 0 || index >= m_rows.size()) {
        return;
    }
    auto* dialog = new RowSettings(m_rows[index], this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QString name = m_rows[index].name;
    connect(dialog, &QDialog::accepted, this, [this, dialog, index, name] {
        // The rows may have changed while the dialog was up.
        if (index < m_rows.size() && m_rows[index].name == name) {
            m_rows[index] = dialog->row();
            keepRows();
        }
    });
    dialog->open();
}

bool DeviceMonitor::openList(const QString& path, bool waitForOk, QString* why) {
    QString reason;
    const auto points = readPointList(path, &reason);
    if (!points) {
        const std::string text = tr("列表未打开：%1").arg(reason).toStdString();
        if (waitForOk) {
            showCriticalMessage(shownText(kMsgTitle), text);
        } else {
            openCriticalMessage(shownText(kMsgTitle), text);
        }
        if (why) {
            *why = reason;
        }
        return false;
    }
    m_rows.clear();
    for (const Point& point : *points) {
        m_rows << MonitorRow(point);
    }
    m_listFile = QFileInfo(path).absoluteFilePath();
    showTitle();
    keepRows();
    setWindowModified(false);
    // A list opened as the monitor first opens (at start-up, --list) gets the room its rows
    // need, as the rows kept would have had.
    if (m_firstSize.isValid() && size() == m_firstSize) {
        placeWindow();
    }
    return true;
}

bool DeviceMonitor::saveList(const QString& path) {
    QString why;
    if (!writePointList(path, pointsOf(m_rows), &why)) {
        showCriticalMessage(shownText(kMsgTitle), tr("列表未保存：%1").arg(why).toStdString());
        return false;
    }
    m_listFile = QFileInfo(path).absoluteFilePath();
    setWindowModified(false);
    showTitle();
    return true;
}

void DeviceMonitor::saveListAs() {
    QString path = QFileDialog::getSaveFileName(this, tr("保存列表"), m_listFile, listFilter());
    if (path.isEmpty()) {
        return;
    }
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QLatin1String(".lblist");
    }
    saveList(path);
}

void DeviceMonitor::showTitle() {
    // "[*]" stands for the mark of changes not saved yet.
    setWindowTitle(m_listFile.isEmpty()
                       ? tr("软元件监视")
                       : tr("%1[*] - 软元件监视").arg(QFileInfo(m_listFile).fileName()));
}

void DeviceMonitor::rebuild() {
    std::vector<Span> spans;
    for (const MonitorRow& row : std::as_const(m_rows)) {
        spans.push_back(row.span);
    }
    m_plan = planReads(spans);

    m_table->setRowCount(static_cast<int>(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        const MonitorRow& row = m_rows[i];
        auto* device = new QTableWidgetItem(row.name);
        device->setFlags(device->flags() & ~Qt::ItemIsEditable);
        m_table->setItem(i, kDevice, device);
        // A bit has no type to choose; a word's is chosen in the type's editor.
        const bool bit = typesFor(row).isEmpty();
        auto* type = new QTableWidgetItem(bit ? tr("位") : QLatin1String(valueTypeName(row.type)));
        if (bit) {
            type->setFlags(type->flags() & ~Qt::ItemIsEditable);
        }
        m_table->setItem(i, kType, type);
        auto* value = new QTableWidgetItem(noReadingText());
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (!row.writeRefusal.isEmpty()) {
            // A bit of a word, or a special relay no force reaches: read only, and why.
            value->setFlags(value->flags() & ~Qt::ItemIsEditable);
            value->setToolTip(row.writeRefusal);
        }
        m_table->setItem(i, kValue, value);
        for (const auto& [column, text] : {std::pair{kUnit, row.unit}, {kLabel, row.label}}) {
            auto* shown = new QTableWidgetItem(text);
            shown->setFlags(shown->flags() & ~Qt::ItemIsEditable);
            m_table->setItem(i, column, shown);
        }
    }
    m_events->watch(pointsOf(m_rows));
}

void DeviceMonitor::showValues(const MemoryImage& image) {
    m_recording->take({QDateTime::currentDateTime(), image, QString()});
}

void DeviceMonitor::showReadings(const RowReadings& readings) {
    display(readings.image);
    emit valuesShown(readings.image);
}

void DeviceMonitor::showNoReading() {
    display(MemoryImage());
}

void DeviceMonitor::display(const MemoryImage& image) {
    QWidget* focus = QApplication::focusWidget();
    const bool editing = focus && m_table->viewport()->isAncestorOf(focus);
    for (int i = 0; i < m_rows.size(); ++i) {
        QString value = rowValue(m_rows[i], image);
        // As the CLI writes it: "0x10E1" reads as no number in scientific notation.
        if (!value.isEmpty() && !m_rows[i].isBit() && m_rows[i].type == ValueType::Hex) {
            value.prepend(QLatin1String("0x"));
        }
        QTableWidgetItem* item = m_table->item(i, kValue);
        const auto data = image.bytesOf(m_rows[i].span);
        const bool outside =
            m_events->check(i, data ? scaledReading(m_rows[i], *data) : std::nullopt);
        item->setData(Qt::ForegroundRole, outside ? QVariant(QColor(Qt::red)) : QVariant());
        // More than a colour, which a selected row's highlight hides: a mark beside the value.
        item->setData(Qt::DecorationRole,
                      outside ? QVariant(style()->standardIcon(QStyle::SP_MessageBoxWarning))
                              : QVariant());
        // A value being typed is left alone until its edit ends.
        if (editing && m_table->currentRow() == i) {
            continue;
        }
        item->setText(value.isEmpty() ? noReadingText() : value);
    }
}

QList<MonitorRow> DeviceMonitor::chosenRows() const {
    QList<int> selected;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows()) {
        selected << index.row();
    }
    std::sort(selected.begin(), selected.end());
    QList<MonitorRow> chosen;
    for (const int row : std::as_const(selected)) {
        if (row < m_rows.size()) {
            chosen << m_rows[row];
        }
    }
    return chosen.isEmpty() ? m_rows : chosen;
}
