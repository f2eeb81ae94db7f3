// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <optional>

class QCoreApplication;

// The languages of the windows. Chinese is the program's own and the default, whatever the
// machine's locale; English is there for those who ask for it.
enum class UiLanguage { Chinese, English };

// "zh" or "en"; nothing for any other text.
std::optional<UiLanguage> uiLanguageNamed(const QString& name);

// The language kept with QSettings ("lang" in lampbench/lampbench), Chinese when none is.
UiLanguage savedUiLanguage();

// Installs on `app` the program's translation into `language`, if it has one, and Qt's
// own for it (qtbase_zh_CN for Chinese, from Qt's translations folder), so that standard
// buttons and dialogs speak the language of the rest. Returns false when one of them
// could not be loaded; the texts stay in Chinese, or Qt's in English, then.
bool installTranslations(QCoreApplication& app, UiLanguage language);
