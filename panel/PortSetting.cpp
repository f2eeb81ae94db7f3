// SPDX-License-Identifier: MIT
#include "panel/PortSetting.h"

#include "desktop/SettingsFile.h"
#include "link/ApplyLineSettings.h"

#include <QSettings>

namespace {

constexpr const char* kPortKey = "port";
constexpr const char* kBaudKey = "baud";

} // namespace

QString savedPortChoice() {
    const QSettings settings{QString::fromLatin1(kSettingsOrganisation),
                             QString::fromLatin1(kSettingsApplication)};
    return settings.value(QLatin1String(kPortKey)).toString();
}

void savePortChoice(const QString& choice) {
    QSettings settings{QString::fromLatin1(kSettingsOrganisation),
                       QString::fromLatin1(kSettingsApplication)};
    if (choice.isEmpty()) {
        settings.remove(QLatin1String(kPortKey));
    } else {
        settings.setValue(QLatin1String(kPortKey), choice);
    }
}

int savedBaud() {
    const QSettings settings{QString::fromLatin1(kSettingsOrganisation),
                             QString::fromLatin1(kSettingsApplication)};
    const int baud = settings.value(QLatin1String(kBaudKey), 9600).toInt();
    return isLineSpeed(baud) ? baud : 9600;
}

void saveBaud(int baud) {
    QSettings settings{QString::fromLatin1(kSettingsOrganisation),
                       QString::fromLatin1(kSettingsApplication)};
    if (baud == 9600) {
        settings.remove(QLatin1String(kBaudKey));
    } else {
        settings.setValue(QLatin1String(kBaudKey), baud);
    }
}
