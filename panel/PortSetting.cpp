// SPDX-License-Identifier: MIT
#include "panel/PortSetting.h"

#include <QSettings>

namespace {

constexpr const char* kOrganisation = "lampbench";
constexpr const char* kApplication = "lampbench";
constexpr const char* kPortKey = "port";

} // namespace

QString savedPortChoice() {
    const QSettings settings{QString::fromLatin1(kOrganisation), QString::fromLatin1(kApplication)};
    return settings.value(QLatin1String(kPortKey)).toString();
}

void savePortChoice(const QString& choice) {
    QSettings settings{QString::fromLatin1(kOrganisation), QString::fromLatin1(kApplication)};
    if (choice.isEmpty()) {
        settings.remove(QLatin1String(kPortKey));
    } else {
        settings.setValue(QLatin1String(kPortKey), choice);
    }
}
