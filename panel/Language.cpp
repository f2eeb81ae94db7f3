// SPDX-License-Identifier: MIT
#include "panel/Language.h"

#include "desktop/SettingsFile.h"

#include <QCoreApplication>
#include <QSettings>

UiLanguage savedUiLanguage() {
    const QSettings settings{QString::fromLatin1(kSettingsOrganisation),
                             QString::fromLatin1(kSettingsApplication)};
    return uiLanguageNamed(settings.value(QStringLiteral("lang")).toString())
        .value_or(UiLanguage::Chinese);
}

bool installTranslations(QCoreApplication& app, UiLanguage language) {
    // The windows' and the link's texts are Chinese in the source, the device names'
    // refusals English: each has its translation into the other language.
    return installProgramTranslations(app, language);
}
