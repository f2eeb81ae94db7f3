// SPDX-License-Identifier: MIT
#pragma once

#include <QStyledItemDelegate>

#include <functional>

// The editor of a row's type: a choice of the row's types, opened on purpose (a double-click,
// F2 or Enter on the type) with its list shown, and only while the edit lasts, so that a row
// is as tall as its text. The type chosen (a click on it in the list, or a key on the
// choice) goes to `choose`; the wheel, and the focus leaving, change nothing.
class TypeEditing : public QStyledItemDelegate {
public:
    TypeEditing(std::function<QStringList(int row)> types,
                std::function<void(int row, const QString& type)> choose, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    std::function<QStringList(int)> m_types;
    std::function<void(int, const QString&)> m_choose;
};
