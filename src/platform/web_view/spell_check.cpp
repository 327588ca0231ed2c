/*
 * Settles on one folder of spelling dictionaries and switches a profile's spell checker on with
 * the languages found in it. The folder goes to the engine through an environment variable, and
 * the listing of the .bdic files asks the same function, so both look in one place. The fallback
 * paths are worked out from the running program, so the application object has to exist first.
 */
#include "platform/web_view/spell_check.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QWebEngineProfile>

namespace siteshell::platform {

QString dictionaryFolder()
{
    const QString configured = qEnvironmentVariable("QTWEBENGINE_DICTIONARIES_PATH");
    if (!configured.isEmpty()) {
        return configured;
    }
    const QDir program(QCoreApplication::applicationDirPath());
    const QString beside = program.filePath(QStringLiteral("qtwebengine_dictionaries"));
    if (QFileInfo(beside).isDir()) {
        return beside;
    }
    // A program at /usr/bin/shell gives /usr/share/shell/qtwebengine_dictionaries; this last
    // choice is returned without checking that it exists.
    const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return QDir::cleanPath(program.filePath(u"../share/" + executable + u"/qtwebengine_dictionaries"));
}

void useProgramDictionaries()
{
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DICTIONARIES_PATH")) {
        qputenv("QTWEBENGINE_DICTIONARIES_PATH", QFile::encodeName(dictionaryFolder()));
    }
}

QStringList spellCheckLanguages(const QStringList &available, const QLocale &system)
{
    QStringList languages;
    // bcp47Name() leaves out a territory that goes without saying: a German system gives "de",
    // which matches no "de-DE", so the name is then built with its territory.
    const QString systemLanguage = system.bcp47Name().contains(u'-')
                                       ? system.bcp47Name()
                                       : QLocale(system.language(), system.territory()).name().replace(u'_', u'-');
    if (available.contains(systemLanguage)) {
        languages.append(systemLanguage);
    }
    if (available.contains(QStringLiteral("en-US")) && !languages.contains(QStringLiteral("en-US"))) {
        languages.append(QStringLiteral("en-US"));
    }
    return languages;
}

void setUpSpellCheckingOnce(QWebEngineProfile *profile)
{
    static constexpr char kSetUp[] = "siteshell_spellCheckingSetUp";
    if (profile->property(kSetUp).toBool()) {
        return;
    }
    // Set before the search, so that a profile without dictionaries is not searched for again.
    profile->setProperty(kSetUp, true);
    QStringList available;
    for (const QFileInfo &file : QDir(dictionaryFolder()).entryInfoList({QStringLiteral("*.bdic")}, QDir::Files)) {
        available.append(file.completeBaseName());
    }
    const QStringList languages = spellCheckLanguages(available, QLocale::system());
    if (!languages.isEmpty()) {
        profile->setSpellCheckLanguages(languages);
        profile->setSpellCheckEnabled(true);
    }
}

} // namespace siteshell::platform
