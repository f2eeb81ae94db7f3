// SPDX-License-Identifier: MIT
#include "panel/ByteOrderMark.h"

#include "panel/SettingsFile.h"

#include <QCheckBox>
#include <QCoreApplication>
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
