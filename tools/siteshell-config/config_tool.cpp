/*
 * Turns the arguments of siteshell-config into a result, without printing anything itself. runTool
 * checks the arguments, reads the file and passes its bytes to the function for the command; init
 * goes to its own function before that. A configuration takes two steps, read into a Config and
 * then mapped to a PConfig, and either may throw. The exceptions caught here become an error line
 * with status 1, except that a dump keeps a mapping error as part of its output.
 */
#include "config_tool.h"
#include "desktop_actions.h"
#include "site_init.h"
#include "svg_check.h"

#include "core/mappr.h"
#include "features/config/data/config_document.h"
#include "features/config/domain/config_json.h"
#include "features/config/presentation/contrast.h"
#include "features/config/presentation/p_config_json.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>

namespace siteshell::tool {
namespace {

// Shown on standard error, followed by the usage of init, when the arguments do not fit.
constexpr char kUsage[] =
    "usage: siteshell-config check FILE   check that a configuration document reads and maps\n"
    "       siteshell-config dump FILE    print the document as the program reads it, as JSON\n"
    "       siteshell-config desktop-actions FILE --executable NAME\n"
    "                                     print the desktop entry's quick actions for the program NAME\n"
    "       siteshell-config check-icon FILE.svg\n"
    "                                     check that an SVG icon holds everything it shows\n"
    "       siteshell-config preview FILE [--home URL]\n"
    "                                     show the program's window with FILE's configuration, rebuilt\n"
    "                                     at each saved change\n";

// Standard output stays empty on failure, and the message becomes one line that starts with
// "error: ".
CommandResult failure(int status, const QString &message)
{
    return {status, {}, "error: " + message.toUtf8() + '\n'};
}

QString messageOf(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

/// The program's file name as the desktop entry's Exec lines write it: bare, so nothing to quote.
bool isExecutableName(const QString &name)
{
    // The first character must be a letter or digit, so a name cannot look like an option; spaces,
    // slashes and quotes are refused, as in "my shop". Being static, the pattern is compiled once.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9+._-]*$"));
    return pattern.match(name).hasMatch();
}

} // namespace

CommandResult checkDocument(const QByteArray &document)
{
    // Declared outside the try block because the result needs it afterwards. If the mapping fails,
    // only the error is returned.
    QByteArray warnings;
    try {
        const auto config = std::make_shared<const Config>(readConfigDocument(document));
        // Readable, but hard to read: said, not refused (the configured colours win).
        for (const QString &warning : contrastWarnings(*Mappr().convert<Config, PConfig>(config))) {
            warnings += "warning: low contrast: " + warning.toUtf8() + '\n';
        }
    } catch (const std::exception &error) {
        return failure(kDocumentError, messageOf(error));
    }
    return {kOk, "ok\n", warnings};
}

CommandResult dumpDocument(const QByteArray &document)
{
    // Reading and mapping have separate try blocks here, so the records outlive a mapping error
    // and can still be shown.
    std::shared_ptr<const Config> config;
    try {
        config = std::make_shared<const Config>(readConfigDocument(document));
    } catch (const std::exception &error) {
        return failure(kDocumentError, messageOf(error));
    }
    QJsonObject dump{
        {QStringLiteral("config"), configToJson(*config)},
        {QStringLiteral("text"), config->toString()},
    };
    // A failure puts "presentation_error" in the place of "presentation" and leaves the status at
    // 0.
    try {
        dump.insert(QStringLiteral("presentation"),
                    presentationColorsToJson(*Mappr().convert<Config, PConfig>(config)));
    } catch (const std::exception &error) {
        dump.insert(QStringLiteral("presentation_error"), messageOf(error));
    }
    return {kOk, QJsonDocument(dump).toJson(QJsonDocument::Indented), {}};
}

CommandResult desktopActionsOfDocument(const QByteArray &document, const QString &executable)
{
    try {
        const auto config = std::make_shared<const Config>(readConfigDocument(document));
        return {kOk, desktopActions(*Mappr().convert<Config, PConfig>(config), executable), {}};
    } catch (const std::exception &error) {
        return failure(kDocumentError, messageOf(error));
    }
}

CommandResult checkIcon(const QByteArray &svg)
{
    // A value means that a reference was found, and it is quoted in the message; no value means
    // that the icon is accepted.
    if (const std::optional<QString> reference = svgOutsideReference(svg)) {
        return failure(kDocumentError, u"the icon refers to something outside itself, " + *reference + u"; " +
                                           QString::fromLatin1(kSelfContainedSvgRule));
    }
    return {kOk, "ok\n", {}};
}

CommandResult runTool(const QStringList &arguments)
{
    // Handled first, because its arguments have a form of their own that the check below would
    // refuse.
    if (!arguments.isEmpty() && arguments.at(0) == u"init") {
        return runInit(arguments.mid(1));
    }
    // value() gives an empty text when there are no arguments, which matches no command and leads
    // to the usage text.
    const QString command = arguments.value(0);
    // The number of arguments is tested before the later ones are looked at, so at(2) and at(3)
    // stay within the list.
    const bool wellFormed =
        (arguments.size() == 2 && (command == u"check" || command == u"dump" || command == u"check-icon")) ||
        (arguments.size() == 4 && command == u"desktop-actions" && arguments.at(2) == u"--executable" &&
         isExecutableName(arguments.at(3)));
    if (!wellFormed) {
        return {kUsageOrFileError, {}, kUsage + QByteArray(kInitUsage)};
    }
    QFile file(arguments.at(1));
    if (!file.open(QIODevice::ReadOnly)) {
        return failure(kUsageOrFileError,
                       QStringLiteral("cannot read %1: %2").arg(arguments.at(1), file.errorString()));
    }
    const QByteArray document = file.readAll();
    // readAll() returns what it got even when reading breaks off, so without this test a cut
    // document would be judged as if it were whole.
    if (file.error() != QFileDevice::NoError) {
        return failure(kUsageOrFileError,
                       QStringLiteral("cannot read %1: %2").arg(arguments.at(1), file.errorString()));
    }
    if (command == u"check-icon") {
        return checkIcon(document);
    }
    if (command == u"desktop-actions") {
        return desktopActionsOfDocument(document, arguments.at(3));
    }
    // Only check and dump are left at this point, since any other command has returned above.
    return command == u"check" ? checkDocument(document) : dumpDocument(document);
}

} // namespace siteshell::tool
