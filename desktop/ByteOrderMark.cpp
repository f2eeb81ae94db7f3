// SPDX-License-Identifier: MIT
#include "desktop/ByteOrderMark.h"

#include "desktop/SettingsFile.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QSettings>

namespace {

constexpr const char* kKey = "csv/byteOrderMark";

#ifdef Q_OS_WIN
constexpr bool kByDefault = true;
#else
constexpr bool kByDefault = false;
#endif

} // namespace

bool csvByteOrderMark() {
    const QSettings settings{QString::fromLatin1(kSettingsOrganisation),
                             QString::fromLatin1(kSettingsApplication)};
    return settings.value(QLatin1String(kKey), kByDefault).toBool();
}

void keepCsvByteOrderMark(bool on) {
    QSettings settings{QString::fromLatin1(kSettingsOrganisation),
                       QString::fromLatin1(kSettingsApplication)};
    settings.setValue(QLatin1String(kKey), on);
}

QString askCsvFile(QWidget* parent, const QString& title, const QString& suggested) {
    QFileDialog dialog(parent, title, suggested,
                       QCoreApplication::translate("ByteOrderMark", "CSV 文件 (*.csv)"));
    dialog.setObjectName(QStringLiteral("csvFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The system's own dialog takes no check box.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        grid->addWidget(byteOrderMarkBox(&dialog), grid->rowCount(), 0, 1, grid->columnCount());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    QString path = dialog.selectedFiles().first();
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QLatin1String(".csv");
    }
    return path;
}

QCheckBox* byteOrderMarkBox(QWidget* parent) {
    auto* box =
        new QCheckBox(QCoreApplication::translate("ByteOrderMark", "UTF-8 BOM（Excel）"), parent);
    box->setObjectName(QStringLiteral("byteOrderMark"));
    box->setToolTip(QCoreApplication::translate(
        "ByteOrderMark", "文件以 UTF-8 字节顺序标记开头，Excel 才能正确显示中文和 °C"));
    box->setChecked(csvByteOrderMark());
    QObject::connect(box, &QCheckBox::toggled, box, &keepCsvByteOrderMark);
    return box;
}
