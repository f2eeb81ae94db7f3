// SPDX-License-Identifier: MIT
#include "monitor/RowSettings.h"

#include "desktop/WheelGuard.h"
#include "points/PointScale.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A number as a field shows it: every digit it has, no exponent for the usual ones.
QString fieldText(double value) {
    // Fifteen significant digits show 0.1 as "0.1", where seventeen would give
    // 0.10000000000000001. An exponent appears only for very large or small values, such as 1e+15.
    return QString::number(value, 'g', 15);
}

// An absent value becomes an empty field, which numberIn() reads back as absent.
QString fieldText(const std::optional<double>& value) {
    return value ? fieldText(*value) : QString();
}

QLineEdit* field(const QString& name, const QString& text, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

// The number in a field: nothing when it is empty; `ok` false when it holds no number.
std::optional<double> numberIn(const QLineEdit* edit, bool* ok) {
    const QString text = edit->text().trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    bool number = false;
    // Read in the C locale, as QString::number() writes it, so a field left untouched reads back
    // under any system locale.
    const double value = QLocale::c().toDouble(text, &number);
    // `ok` is only ever cleared, never set, so accept() can pass one flag through several fields
    // and check it once at the end.
    if (!number) {
        *ok = false;
        return std::nullopt;
    }
    return value;
}

} // namespace

RowSettings::RowSettings(const MonitorRow& row, QWidget* parent)
    : QDialog(parent)
    , m_row(row) {
    setObjectName(QStringLiteral("RowSettings"));
    setWindowTitle(tr("%1 的显示").arg(row.name));
    m_label = field(QStringLiteral("label"), row.label, this);
    m_unit = field(QStringLiteral("unit"), row.unit, this);
    m_gain = field(QStringLiteral("gain"), fieldText(row.gain), this);
    m_offset = field(QStringLiteral("offset"), fieldText(row.offset), this);
    m_decimals = new QSpinBox(this);
    m_decimals->setObjectName(QStringLiteral("decimals"));
    refuseWheel(m_decimals);
    // The lowest value, -1, is shown as the special text for no fixed number of decimals; 0 to 9
    // are real counts.
    m_decimals->setRange(-1, 9);
    m_decimals->setSpecialValueText(tr("按读数"));
    m_decimals->setValue(row.decimals);
    m_low = field(QStringLiteral("low"), fieldText(row.low), this);
    m_high = field(QStringLiteral("high"), fieldText(row.high), this);
    m_low->setPlaceholderText(tr("无"));
    m_high->setPlaceholderText(tr("无"));

    auto* form = new QFormLayout;
    form->addRow(tr("标签"), m_label);
    form->addRow(tr("单位"), m_unit);
    // A bit, or a word shown as hex digits, is no number to scale or check.
    if (takesScale(row)) {
        form->addRow(tr("增益"), m_gain);
        form->addRow(tr("偏移"), m_offset);
        form->addRow(tr("小数位"), m_decimals);
        form->addRow(tr("下限"), m_low);
        form->addRow(tr("上限"), m_high);
    } else if (row.isBit()) {
        // These three exist only for a bit; for other rows they stay null, and accept() tests
        // m_alarm to tell the cases apart.
        m_onText = field(QStringLiteral("onText"), row.onText, this);
        m_offText = field(QStringLiteral("offText"), row.offText, this);
        m_onText->setPlaceholderText(QStringLiteral("1"));
        m_offText->setPlaceholderText(QStringLiteral("0"));
        m_alarm = new QComboBox(this);
        m_alarm->setObjectName(QStringLiteral("alarm"));
        m_alarm->addItem(tr("无"), int(BitAlarm::None));
        m_alarm->addItem(tr("ON 时报警"), int(BitAlarm::WhenOn));
        m_alarm->addItem(tr("OFF 时报警"), int(BitAlarm::WhenOff));
        // The entry is found by its stored BitAlarm number, so the order of the list is free to
        // change.
        m_alarm->setCurrentIndex(m_alarm->findData(int(row.alarm)));
        form->addRow(tr("ON 文字"), m_onText);
        form->addRow(tr("OFF 文字"), m_offText);
        form->addRow(tr("报警"), m_alarm);
    }
    // The scale fields are created for every row but enter the form only when it takes a scale.
    // Otherwise they are children without a layout, which would show in the dialog's top left
    // corner if not hidden.
    if (!takesScale(row)) {
        for (QWidget* unused : {static_cast<QWidget*>(m_gain), static_cast<QWidget*>(m_offset),
                                static_cast<QWidget*>(m_decimals), static_cast<QWidget*>(m_low),
                                static_cast<QWidget*>(m_high)}) {
            unused->hide();
        }
    }
    m_refusal = new QLabel(this);
    m_refusal->setObjectName(QStringLiteral("settingsRefusal"));
    m_refusal->setWordWrap(true);
    m_refusal->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &RowSettings::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &RowSettings::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_refusal);
    layout->addWidget(buttons);
}

// Works on a copy of the row, so a refusal or Cancel leaves row() as it was. A row that neither
// takes a scale nor is a bit gives only its label and unit, and nothing can refuse it.
void RowSettings::accept() {
    MonitorRow row = m_row;
    row.label = m_label->text().trimmed();
    row.unit = m_unit->text().trimmed();
    QString refusal;
    if (takesScale(row)) {
        bool ok = true;
        // An emptied gain means 1 and an emptied offset 0, which leave the reading unscaled; an
        // emptied limit means no limit at all.
        row.gain = numberIn(m_gain, &ok).value_or(1.0);
        row.offset = numberIn(m_offset, &ok).value_or(0.0);
        row.decimals = m_decimals->value();
        row.low = numberIn(m_low, &ok);
        row.high = numberIn(m_high, &ok);
        refusal = ok ? viewRefusal(row) : tr("增益、偏移和限值应为数，如 0.1");
    } else if (m_alarm) {
        row.onText = m_onText->text().trimmed();
        row.offText = m_offText->text().trimmed();
        row.alarm = BitAlarm(m_alarm->currentData().toInt());
    }
    if (!refusal.isEmpty()) {
        m_refusal->setText(refusal);
        m_refusal->show();
        // Returning without QDialog::accept() keeps the dialog open with the entries as typed.
        return;
    }
    // Stored before QDialog::accept(), which emits accepted(), so a slot on that signal already
    // reads the new row.
    m_row = row;
    QDialog::accept();
}
