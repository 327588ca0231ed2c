#include "config_tool.h"
#include "site_init.h"

#include "core/mappr.h"
#include "features/config/data/config_document.h"
#include "features/config/domain/config_json.h"
#include "features/config/presentation/contrast.h"
#include "features/config/presentation/p_config_json.h"

#include <QFile>
#include <QJsonDocument>
#include <QStringList>

namespace siteshell::tool {
namespace {

constexpr char kUsage[] =
    "usage: siteshell-config check FILE   check that a configuration document reads and maps\n"
    "       siteshell-config dump FILE    print the document as the program reads it, as JSON\n"
    "       siteshell-config preview FILE [--home URL]\n"
    "                                     show the program's window with FILE's configuration, rebuilt\n"
    "                                     at each saved change\n";

CommandResult failure(int status, const QString &message)
{
    return {status, {}, "error: " + message.toUtf8() + '\n'};
}

QString messageOf(const std::exception &error) { return QString::fromUtf8(error.what()); }

} // namespace

CommandResult checkDocument(const QByteArray &document)
{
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
    try {
        dump.insert(QStringLiteral("presentation"),
                    presentationColorsToJson(*Mappr().convert<Config, PConfig>(config)));
    } catch (const std::exception &error) {
        dump.insert(QStringLiteral("presentation_error"), messageOf(error));
    }
    return {kOk, QJsonDocument(dump).toJson(QJsonDocument::Indented), {}};
}

CommandResult runTool(const QStringList &arguments)
{
    if (!arguments.isEmpty() && arguments.at(0) == u"init") {
        return runInit(arguments.mid(1));
    }
    if (arguments.size() != 2 || (arguments.at(0) != u"check" && arguments.at(0) != u"dump")) {
        return {kUsageOrFileError, {}, kUsage + QByteArray(kInitUsage)};
    }
    QFile file(arguments.at(1));
    if (!file.open(QIODevice::ReadOnly)) {
        return failure(kUsageOrFileError,
                       QStringLiteral("cannot read %1: %2").arg(arguments.at(1), file.errorString()));
    }
    const QByteArray document = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return failure(kUsageOrFileError,
                       QStringLiteral("cannot read %1: %2").arg(arguments.at(1), file.errorString()));
    }
    return arguments.at(0) == u"check" ? checkDocument(document) : dumpDocument(document);
}

} // namespace siteshell::tool
