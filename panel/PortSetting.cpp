// SPDX-License-Identifier: MIT
#include "panel/PortSetting.h"

#include "panel/SettingsFile.h"

#include <QSettings>

namespace {

constexpr const char* kPortKey = "port";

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
