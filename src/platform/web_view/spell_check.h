#pragma once
// Spell checking in the pages' text fields, with the dictionaries that come with the program.

#include <QLocale>
#include <QString>
#include <QStringList>

class QWebEngineProfile;

namespace siteshell::platform {

/// Where the engine finds its dictionaries: QTWEBENGINE_DICTIONARIES_PATH when set, else the
/// program's own folder ("qtwebengine_dictionaries" beside it, or share/<program>/ when installed).
QString dictionaryFolder();

/// Points the engine at the program's dictionaries; before the first profile is made.
void useProgramDictionaries();

/// The languages to check, of those that `available` has dictionaries for ("en-US", "de-DE"):
/// the system's language, and English (United States) always.
QStringList spellCheckLanguages(const QStringList &available, const QLocale &system);

/// Switches spell checking on for `profile` with the languages above, at the first call for it:
/// called when a page of the profile has loaded, so that the dictionaries are read once the first
/// page is there, not on the way to it (nor by a program that shows none).
void setUpSpellCheckingOnce(QWebEngineProfile *profile);

} // namespace siteshell::platform
