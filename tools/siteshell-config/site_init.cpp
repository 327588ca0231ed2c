/*
 * Turns one web address into a configuration file, an icon beside it and a report with the build
 * commands. runInit checks the arguments and the output paths, then runs a coroutine in an event
 * loop until a result is set. That coroutine, initSite, fetches the page and its manifest, has
 * buildSiteConfig make the document, checks it, fetches an icon and only then writes, so a failure
 * before that step leaves the disk untouched. Trouble with an icon becomes a note and does not
 * stop the run, whereas trouble with the page or manifest ends it.
 */
#include "site_init.h"

#include "page_scan.h"
#include "site_config.h"
#include "site_fetch.h"
#include "svg_check.h"
#include "web_manifest.h"

#include "core/mappr.h"
#include "features/config/data/config_document.h"
#include "features/config/presentation/contrast.h"
#include "platform/async/detached.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSaveFile>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <optional>

namespace siteshell::tool {

namespace {

// The page's icon may be listed several times in poor shapes; a few tries are enough.
constexpr int kMaxIconTries = 4;

// Filled by parseArguments, which lets through only an http or https address with a host.
struct InitRequest {
    QUrl url;
    QString configFile; // absolute
    bool force = false;
};

/// Where the files go: the configuration, and its icon beside it under names of our own.
struct OutputFiles {
    QString config;
    QString svgIcon;
    QString pngIcon;
};

// The icon names come from the configuration's name without its last suffix: "/tmp/shop.site.json"
// gives "/tmp/shop.site-icon.svg" and "/tmp/shop.site-icon.png". Both runInit and initSite call
// this, so the paths tested early are the paths written later.
OutputFiles outputFilesFor(const QString &configFile)
{
    const QFileInfo config(configFile);
    const QString base = config.dir().filePath(config.completeBaseName() + u"-icon");
    return {config.absoluteFilePath(), base + u".svg", base + u".png"};
}

// Leaves the output text empty. The notes must be whole lines already, as the error line is put
// straight after them.
CommandResult failure(int status, const QString &message, const QByteArray &notes = {})
{
    return {status, {}, notes + "error: " + message.toUtf8() + '\n'};
}

/// The arguments, or the usage error.
std::variant<InitRequest, CommandResult> parseArguments(const QStringList &arguments)
{
    InitRequest request;
    QString out = QStringLiteral("site.json");
    QStringList positional;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // The test for a following word keeps at(++i) in range; a trailing --out falls through to
        // the unknown options. When --out is repeated, the last one counts.
        if (argument == u"--out" && i + 1 < arguments.size()) {
            out = arguments.at(++i);
        } else if (argument == u"--force") {
            request.force = true;
        } else if (argument.startsWith(u'-')) {
            // The message writes "usage:" itself, so the first six characters of kInitUsage are
            // cut; this relies on that text beginning with the same word.
            return failure(kUsageOrFileError,
                           u"init: unknown option " + argument + u"\nusage:" + QString::fromLatin1(kInitUsage).mid(6));
        } else {
            positional.append(argument);
        }
    }
    if (positional.size() != 1 || out.isEmpty()) {
        return failure(kUsageOrFileError, u"init needs one address\nusage:" + QString::fromLatin1(kInitUsage).mid(6));
    }
    // Strict mode makes an address with a forbidden character, such as a space, invalid instead of
    // repairing it. "shop.example.com" alone still parses, as a relative path, hence the separate
    // tests of scheme and host.
    request.url = QUrl(positional.first(), QUrl::StrictMode);
    if (!request.url.isValid() || (request.url.scheme() != u"http" && request.url.scheme() != u"https") ||
        request.url.host().isEmpty()) {
        return failure(kUsageOrFileError, u"init: " + positional.first() +
                                              u" is not an http or https address (such as https://shop.example.com/)");
    }
    request.configFile = QFileInfo(out).absoluteFilePath();
    return request;
}

QString decodePage(const Fetched &page)
{
    // The header's character set wins; else a byte order mark or <meta charset>; else UTF-8.
    const qsizetype charset = page.contentType.toLower().indexOf("charset=");
    if (charset >= 0) {
        // The 8 is the length of "charset=". The position was found in a lower-case copy of the
        // same length, so it fits the original too: text/html; Charset="UTF-8" gives UTF-8 once
        // the quotes are removed.
        QByteArray name = page.contentType.mid(charset + 8).split(';').constFirst().trimmed();
        name.replace('"', QByteArray());
        QStringDecoder decoder(name.constData());
        // A name that Qt has no decoder for is passed over, and the page's own bytes decide below.
        if (decoder.isValid()) {
            return decoder.decode(page.body);
        }
    }
    QStringDecoder decoder = QStringDecoder::decoderForHtml(page.body);
    return decoder.isValid() ? QString(decoder.decode(page.body)) : QString::fromUtf8(page.body);
}

QList<QByteArray> htmlTypes()
{
    return {QByteArrayLiteral("text/html"), QByteArrayLiteral("application/xhtml+xml")};
}

// Needed only for an answer without a content type, which fetchCapped lets through. A comment or
// an XML declaration may come first, so "<head" counts anywhere within the first 1024 bytes.
bool looksLikeHtml(const QByteArray &body)
{
    const QByteArray start = body.left(1024).trimmed().toLower();
    return start.startsWith("<!doctype html") || start.startsWith("<html") || start.contains("<head");
}

/// The configuration made must be one that the program's reader and mapper take without a
/// contrast warning; anything else is a fault of this tool, said as such.
std::optional<QString> selfCheck(const QByteArray &document)
{
    try {
        // Reads back the very bytes that will be saved, so the check covers the written form as
        // well. An exception and a contrast warning both come out as text; no value means the
        // document passed.
        const auto config = std::make_shared<const Config>(readConfigDocument(document));
        const QStringList warnings = contrastWarnings(*Mappr().convert<Config, PConfig>(config));
        if (!warnings.isEmpty()) {
            return warnings.join(u"; ");
        }
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return std::nullopt;
}

/// An icon's bytes, checked, and what to save of them.
struct SavedIcon {
    QUrl source;
    QByteArray original; // the bytes as fetched
    bool isSvg = false;
    QSize size; // a PNG's pixel size
};

/// The icon's bytes if they are what they claim to be; else why not.
std::variant<SavedIcon, QString> checkIcon(const IconCandidate &candidate, const Fetched &fetched)
{
    // Either the site's declaration or the server's media type leads here, so an icon declared as
    // PNG but served as image/svg+xml is checked and saved as an SVG.
    if (iconKind(candidate) == IconKind::svg || fetched.mediaType == "image/svg+xml") {
        QXmlStreamReader xml(fetched.body);
        // Skips the XML declaration, comments and document type to reach the root element. A parse
        // error also ends the loop, as atEnd() is then true.
        while (!xml.atEnd() && !xml.isStartElement()) {
            xml.readNext();
        }
        if (!xml.isStartElement() || xml.name() != u"svg") {
            return QStringLiteral("it is not an SVG image");
        }
        // The rest must be read for its errors to show: a file cut off halfway has a perfectly
        // good root element.
        while (!xml.atEnd()) {
            xml.readNext();
        }
        if (xml.hasError()) {
            return u"it is not a well-formed SVG image (" + xml.errorString() + u')';
        }
        if (const std::optional<QString> reference = svgOutsideReference(fetched.body)) {
            return u"it refers to something outside itself, " + *reference + u"; " +
                   QString::fromLatin1(kSelfContainedSvgRule);
        }
        return SavedIcon{fetched.url, fetched.body, true, {}};
    }
    QBuffer buffer;
    buffer.setData(fetched.body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size(); // read from the header: nothing is decoded
    // The reader gets neither a file name nor the declared type, so the format comes from the
    // bytes: a JPEG served as image/png is refused. An empty size is refused because svgHolding
    // builds its width and height from it.
    if (reader.format() != "png" || !size.isValid() || size.isEmpty()) {
        return QStringLiteral("it is not a PNG image");
    }
    return SavedIcon{fetched.url, fetched.body, false, size};
}

/// An SVG that shows a PNG: the build takes its icon as SVG and renders the sizes from it.
QByteArray svgHolding(const SavedIcon &png)
{
    const QByteArray width = QByteArray::number(png.size.width());
    const QByteArray height = QByteArray::number(png.size.height());
    // The viewBox equals the pixel size, so a 192 by 192 PNG fills "0 0 192 192" exactly.
    // Embedding the bytes as base64 keeps the SVG free of references to other files.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" + width +
           "\" height=\"" + height + "\" viewBox=\"0 0 " + width + ' ' + height + "\">\n  <image width=\"" + width +
           "\" height=\"" + height + "\" xlink:href=\"data:image/png;base64," + png.original.toBase64() +
           "\"/>\n</svg>\n";
}

/// Writes every file or none: each through an atomic replace, and the ones already in place
/// are taken back when a later one fails. Returns the error, if any.
std::optional<QString> writeAll(const QList<std::pair<QString, QByteArray>> &files)
{
    QStringList written;
    for (const auto &[path, content] : files) {
        QSaveFile file(path);
        // The content goes to a temporary file that commit() moves into place, so a failed open or
        // write leaves what was at this path as it was. A short write counts as a failure too.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
            const QString error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
            for (const QString &done : written) {
                QFile::remove(done);
            }
            return error;
        }
        written.append(path);
    }
    return std::nullopt;
}

// Returns the first candidate that passes checkIcon and adds a note for each one that fails before
// it. No value is an ordinary outcome, not an error. The notes list is borrowed and must outlive
// the coroutine.
QCoro::Task<std::optional<SavedIcon>> fetchAppIcon(QNetworkAccessManager *network, QList<IconCandidate> candidates,
                                                   QStringList *notes)
{
    int tries = 0;
    for (const IconCandidate &candidate : candidates) {
        // Counted before the fetch, so failed downloads use up tries too; the fifth candidate ends
        // the loop unfetched.
        if (++tries > kMaxIconTries) {
            break;
        }
        try {
            // No accepted types are given, so a wrongly labelled icon is not refused at its
            // headers; checkIcon judges the body instead.
            const Fetched fetched = co_await fetchCapped(network, candidate.url, QStringLiteral("the icon"), {});
            auto checked = checkIcon(candidate, fetched);
            if (auto *icon = std::get_if<SavedIcon>(&checked)) {
                co_return *icon;
            }
            notes->append(QStringLiteral("the icon %1 is left out: %2")
                              .arg(candidate.url.toDisplayString(), std::get<QString>(checked)));
        } catch (const FetchError &error) {
            notes->append(QString::fromUtf8(error.what()));
        }
    }
    co_return std::nullopt;
}

QByteArray noteLines(const QStringList &notes)
{
    QByteArray lines;
    for (const QString &note : notes) {
        lines += "note: " + note.toUtf8() + '\n';
    }
    return lines;
}

// The request is taken by value so that it lives in the coroutine across its waits; the network
// manager is only borrowed.
QCoro::Task<CommandResult> initSite(QNetworkAccessManager *network, InitRequest request)
{
    const OutputFiles files = outputFilesFor(request.configFile);
    SiteFacts facts;
    try {
        const Fetched page = co_await fetchCapped(network, request.url, QStringLiteral("the page"), htmlTypes());
        // A wrong content type has already ended the request in fetchCapped; only a missing one is
        // left to judge here.
        if (page.mediaType.isEmpty() && !looksLikeHtml(page.body)) {
            co_return failure(kDocumentError, QStringLiteral("the page %1 is not HTML (it has no content type and does "
                                                             "not start like an HTML document)")
                                                  .arg(request.url.toDisplayString()));
        }
        // From here on the address after redirects counts, not the one typed.
        facts.pageUrl = page.url;
        facts.page = scanPage(decodePage(page), page.url);
        // A page without a manifest link is fine and leaves facts.manifest empty, but a link whose
        // target cannot be fetched or read ends the run.
        if (facts.page.manifest) {
            const Fetched manifest =
                co_await fetchCapped(network, *facts.page.manifest, QStringLiteral("the manifest"), {});
            facts.manifest = readWebManifest(manifest.body, manifest.url);
        }
    } catch (const FetchError &error) {
        co_return failure(kDocumentError, QString::fromUtf8(error.what()));
    } catch (const ManifestFormatError &error) {
        co_return failure(kDocumentError, QString::fromUtf8(error.what()));
    }

    SiteConfig config = buildSiteConfig(facts);
    const QByteArray document = QJsonDocument(config.document).toJson(QJsonDocument::Indented);
    if (const std::optional<QString> fault = selfCheck(document)) {
        co_return failure(kDocumentError, u"the configuration made for this site does not pass the check (a fault of "
                                          u"this tool, please report it): " +
                                              *fault);
    }

    const std::optional<SavedIcon> icon = co_await fetchAppIcon(network, config.appIcons, &config.notes);
    QList<std::pair<QString, QByteArray>> contents;
    QString iconFile;
    QByteArray iconReport;
    if (icon && icon->isSvg) {
        contents.append({files.svgIcon, icon->original});
        iconFile = files.svgIcon;
        iconReport =
            "wrote " + files.svgIcon.toUtf8() + ": the icon from " + icon->source.toDisplayString().toUtf8() + '\n';
    } else if (icon) {
        // Both files are saved, but the SVG carries its own copy of the PNG and does not need the
        // file beside it.
        contents.append({files.pngIcon, icon->original});
        contents.append({files.svgIcon, svgHolding(*icon)});
        iconFile = files.svgIcon;
        iconReport = "wrote " + files.pngIcon.toUtf8() + ": the icon from " + icon->source.toDisplayString().toUtf8() +
                     " (" + QByteArray::number(icon->size.width()) + 'x' + QByteArray::number(icon->size.height()) +
                     " PNG)\nwrote " + files.svgIcon.toUtf8() +
                     ": an SVG that holds it, as the build takes an SVG icon\n";
    } else {
        config.notes.append(QStringLiteral("no usable SVG or PNG icon found (manifest icons, <link rel=\"icon\">, "
                                           "apple-touch-icon): the command below builds with the default icon"));
    }
    // Put last because writeAll works in order: the configuration appears only once its icon files
    // are in place.
    contents.append({files.config, document});
    if (!request.force) {
        // Checked once more: a file may have appeared while the site was read.
        for (const auto &[path, content] : contents) {
            // Only the files about to be written matter now; runInit tests all three names because
            // the kind of icon is not known that early.
            if (QFileInfo::exists(path)) {
                co_return failure(kUsageOrFileError, path + u" exists already; pass --force to replace it");
            }
        }
    }
    if (const std::optional<QString> error = writeAll(contents)) {
        co_return failure(kUsageOrFileError, *error, noteLines(config.notes));
    }

    // Reading the privacy policy's address relies on buildSiteConfig setting privacy_policy_url
    // only when the page scan found one.
    QByteArray out = "wrote " + files.config.toUtf8() + ": " + config.appName.toUtf8() + ", " +
                     QByteArray::number(config.menuEntries) + " entries in the bottom bar and the drawer" +
                     (config.document.contains(QStringLiteral("privacy_policy_url"))
                          ? ", privacy policy " + facts.page.privacyPolicy->toDisplayString().toUtf8()
                          : QByteArray()) +
                     '\n' + iconReport;
    const BuildSettings settings{files.config,   iconFile,     config.homeUrl.toString(QUrl::FullyEncoded),
                                 config.appName, config.appId, config.executable};
    out +=
        "Make the program's package with it, from the Siteshell source folder:\n" + packageCommand(settings).toUtf8();
    out += "or build the program step by step:\n" + buildCommand(settings).toUtf8();
    co_return CommandResult{kOk, out, noteLines(config.notes)};
}

// Both pointers lead to locals of runInit, which waits in its event loop until the work ends. If
// initSite throws, the lines after it are skipped and the error handler given to startDetached
// sets the result and quits instead.
QCoro::Task<> runInto(QNetworkAccessManager *network, InitRequest request, CommandResult *result, bool *finished)
{
    *result = co_await initSite(network, std::move(request));
    *finished = true;
    QCoreApplication::quit();
}

} // namespace

CommandResult runInit(const QStringList &arguments)
{
    auto parsed = parseArguments(arguments);
    if (auto *usage = std::get_if<CommandResult>(&parsed)) {
        return *usage;
    }
    const InitRequest request = std::get<InitRequest>(parsed);
    // Refusing here saves fetching a site whose files could not be written anyway.
    if (!request.force) {
        const OutputFiles files = outputFilesFor(request.configFile);
        for (const QString &path : {files.config, files.svgIcon, files.pngIcon}) {
            if (QFileInfo::exists(path)) {
                return failure(kUsageOrFileError, path + u" exists already; pass --force to replace it");
            }
        }
    }
    // The folder is not created, so a mistyped path is reported before any request is made.
    if (!QFileInfo(QFileInfo(request.configFile).absolutePath()).isDir()) {
        return failure(kUsageOrFileError, u"the folder of " + request.configFile + u" does not exist");
    }

    // The tool's other commands need no event loop; this one does.
    static int argc = 1;
    // QCoreApplication keeps using argc and argv after its constructor returns, so they are static
    // and outlive it.
    static char name[] = "siteshell-config";
    static char *argv[] = {name, nullptr};
    std::optional<QCoreApplication> application;
    // Only one application object may exist, so one that the caller already has is used as it is.
    if (!QCoreApplication::instance()) {
        application.emplace(argc, argv);
    }
    // Declared after the application and therefore destroyed before it.
    QNetworkAccessManager network;
    CommandResult result;
    bool finished = false;
    platform::startDetached(runInto(&network, request, &result, &finished),
                            [&result, &finished](std::exception_ptr error) {
                                result = failure(kDocumentError, platform::describeError(error));
                                finished = true;
                                QCoreApplication::quit();
                            });
    // The coroutine may end before startDetached returns. Its quit() would then come before exec()
    // and have no effect, and the loop would wait forever without this test.
    if (!finished) {
        QCoreApplication::exec();
    }
    return result;
}

} // namespace siteshell::tool
