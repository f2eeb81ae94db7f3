// SPDX-License-Identifier: MIT
#include "recording/PollPeriod.h"

#include "desktop/SettingsFile.h"

#include <QSettings>
#include <algorithm>

namespace {

constexpr const char* kKey = "poll/periodMs";

} // namespace

int savedPollPeriod() {
    const QSettings settings{QString::fromLatin1(kSettingsOrganisation),
                             QString::fromLatin1(kSettingsApplication)};
    bool number = false;
    const int ms = settings.value(QLatin1String(kKey), kPollMsByDefault).toInt(&number);
    return number ? std::clamp(ms, kShortestPollMs, kLongestPollMs) : kPollMsByDefault;
}

void savePollPeriod(int ms) {
    QSettings settings{QString::fromLatin1(kSettingsOrganisation),
                       QString::fromLatin1(kSettingsApplication)};
    settings.setValue(QLatin1String(kKey), std::clamp(ms, kShortestPollMs, kLongestPollMs));
}
