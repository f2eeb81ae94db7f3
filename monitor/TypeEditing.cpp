// SPDX-License-Identifier: MIT
#include "monitor/TypeEditing.h"

#include "desktop/StaleInput.h"
#include "desktop/WheelGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QTimer>

TypeEditing::TypeEditing(std::function<QStringList(int row)> types,
                         std::function<void(int row, const QString& type)> choose, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_types(std::move(types))
    , m_choose(std::move(choose)) {
}

QWidget* TypeEditing::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                   const QModelIndex& index) const {
    auto* choice = new QComboBox(parent);
    choice->setObjectName(QStringLiteral("typeChoice"));
    choice->addItems(m_types(index.row()));
    refuseWheel(choice);
    markAsCommand(choice);
    // A type chosen is the edit's end; the row then shows it.
    connect(choice, &QComboBox::activated, this, [this, choice] {
        auto* self = const_cast<TypeEditing*>(this);
        emit self->commitData(choice);
        emit self->closeEditor(choice, QAbstractItemDelegate::NoHint);
    });
    // Opened on purpose, it shows its list at once: one double-click to a type.
    QTimer::singleShot(0, choice, [choice] {
        if (choice->isVisible()) {
            choice->showPopup();
        }
    });
    return choice;
}

void TypeEditing::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* choice = qobject_cast<QComboBox*>(editor)) {
        choice->setCurrentText(index.data().toString());
    }
}

void TypeEditing::setModelData(QWidget* editor, QAbstractItemModel*,
                               const QModelIndex& index) const {
    auto* choice = qobject_cast<QComboBox*>(editor);
    if (choice && choice->currentText() != index.data().toString()) {
        m_choose(index.row(), choice->currentText());
    }
}

bool TypeEditing::eventFilter(QObject* object, QEvent* event) {
    // The focus leaving ends the edit without a change, unless it went to the choice's list.
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::FocusOut && !QApplication::activePopupWidget()) {
        emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
