// SPDX-License-Identifier: MIT
#pragma once

#include "language/RunLanguage.h"

// The windows' language: Chinese is the program's own and the default, whatever the
// machine's locale; English is there for those who ask for it.

// The language kept with QSettings ("lang" in lampbench/lampbench), Chinese when none is.
UiLanguage savedUiLanguage();

// Installs on `app` the program's translations into `language`, and Qt's
// own for it (qtbase_zh_CN for Chinese, from Qt's translations folder), so that standard
// buttons and dialogs speak the language of the rest. Returns false when one of them
// could not be loaded; the texts stay in Chinese, or Qt's in English, then.
bool installTranslations(QCoreApplication& app, UiLanguage language);
