/*
 * Runs the program's window on a configuration file and carries saved changes of that file into
 * it. The file is read and parsed once for the start, and the result goes into a source registered
 * as the configuration repository. Once the root is mounted, a watcher reads the file again after
 * changes and emits either a parsed configuration, which replaces the one in the source and
 * redraws the chrome, or a message for the problem bar. The start-up steps share the path, the
 * first reading and the source, so preview() has to run before configureDependencies() and
 * mountRoot().
 */
#include "app/author_preview/author_preview.h"

#include "app/main_app.h"
#include "core/mappr.h"
#include "features/config/data/config_document.h"
#include "features/privacy_policy_screen/domain/cubit/privacy_policy_cubit_cubit.h"
#include "features/webview/domain/home_address.h"
#include "features/webview_header/domain/webview_header_bloc.h"
#include "platform/async/later_turn.h"
#include "platform/console.h"
#include "platform/state/state_holder_scope.h"
#include "platform/ui/theme.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <variant>

namespace siteshell::author_preview {
namespace {

/// A configuration file is small; anything larger is not one.
constexpr qint64 kLongestDocument = 5 * 1024 * 1024;
/// How long a file must stay unchanged before it is read: editors write in several steps.
constexpr int kSettleMs = 150;

QString readProblem(const QString &path, const QString &reason)
{
    // Both values go in with one arg() call: with two chained calls, a path containing %2 would
    // itself be filled with the reason.
    return QStringLiteral("cannot read %1: %2").arg(path, reason);
}

/// The file's bytes, or why they cannot be had.
std::variant<QByteArray, QString> readFileContent(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return readProblem(path, file.errorString());
    }
    // Asks for one byte more than allowed, so a large file is noticed without loading all of it:
    // 5242880 bytes pass, 5242881 do not.
    QByteArray document = file.read(kLongestDocument + 1);
    if (file.error() != QFileDevice::NoError) {
        return readProblem(path, file.errorString());
    }
    if (document.size() > kLongestDocument) {
        return readProblem(path, QStringLiteral("larger than 5 MiB"));
    }
    return document;
}

} // namespace

std::shared_ptr<const Config> readPreviewDocument(const QByteArray &document)
{
    auto config = std::make_shared<const Config>(readConfigDocument(document));
    // The colours are parsed by the mapper: a document whose colours do not parse is refused
    // here, as the build refuses it, rather than leaving the chrome as it was without a word.
    Mappr().convert<Config, PConfig>(config);
    return config;
}

// Cuts the first http or https link that has a host back to the site's root, keeping scheme, host
// and port: a link to /cart?x=1 on port 8080 gives / on port 8080. Other links, such as mailto,
// are passed over.
QString previewHomeAddress(const QString &given, const std::shared_ptr<const Config> &config)
{
    if (!given.isEmpty()) {
        return given;
    }
    QList<SharedList<MenuItem>> menus;
    if (config && config->navBottomBar) {
        menus.append(config->navBottomBar->menu);
    }
    if (config && config->navPopupMenus) {
        menus.append({config->navPopupMenus->primary_menu, config->navPopupMenus->secondary_menu});
    }
    for (const SharedList<MenuItem> &menu : menus) {
        // A null menu counts as empty, and an entry without a link becomes an empty URL, which has
        // no scheme and fails the test below.
        for (const MenuItem &item : menu ? *menu : QList<MenuItem>()) {
            const QUrl link(item.link.value_or(QString()));
            if ((link.scheme() == u"https" || link.scheme() == u"http") && !link.host().isEmpty()) {
                return link.resolved(QUrl(QStringLiteral("/"))).toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
            }
        }
    }
    return homeAddress();
}

QCoro::Task<std::shared_ptr<const Config>> AuthorPreviewConfigSource::getConfig()
{
    return platform::completeLater(_config);
}

ConfigFileWatcher::ConfigFileWatcher(QString path, std::optional<QByteArray> alreadyRead, QObject *parent)
    : QObject(parent), _path(std::move(path)), _lastDocument(std::move(alreadyRead))
{
    _settle.setSingleShot(true);
    _settle.setInterval(kSettleMs);
    connect(&_settle, &QTimer::timeout, this, &ConfigFileWatcher::readNow);
    const auto changed = [this] {
        watchTheFile();
        // start() on a running timer begins the wait again, so changes at 0, 60 and 120 ms lead to
        // one read at about 270 ms.
        _settle.start();
    };
    connect(&_watcher, &QFileSystemWatcher::fileChanged, this, changed);
    // An editor that saves by writing a new file and renaming it over the old one ends the
    // watch of the old file: the folder's change brings the new one under watch.
    connect(&_watcher, &QFileSystemWatcher::directoryChanged, this, changed);
    _watcher.addPath(QFileInfo(_path).absolutePath());
    watchTheFile();
}

// Called after each change because the watcher drops a file that is renamed or removed. While the
// file is missing this does nothing, and the next change of the folder tries again.
void ConfigFileWatcher::watchTheFile()
{
    if (!_watcher.files().contains(_path) && QFileInfo::exists(_path)) {
        _watcher.addPath(_path);
    }
}

void ConfigFileWatcher::readNow()
{
    std::variant<QByteArray, QString> content = readFileContent(_path);
    if (const auto *problem = std::get_if<QString>(&content)) {
        // Forgotten, so that a file coming back with its old bytes is reported as read and not
        // taken for unchanged.
        _lastDocument.reset();
        Q_EMIT documentRefused(*problem);
        return;
    }
    QByteArray document = std::get<QByteArray>(std::move(content));
    if (document == _lastDocument) {
        return; // touched, or the folder changed around it
    }
    // Kept before parsing, so a refused document counts as seen too: saving the same bytes again
    // emits nothing.
    _lastDocument = document;
    try {
        Q_EMIT documentRead(readPreviewDocument(document));
    } catch (const std::exception &error) {
        Q_EMIT documentRefused(QString::fromUtf8(error.what()));
    }
}

// An unreadable file gives only a problem, a document that does not parse gives its bytes and a
// problem, and a good one gives its bytes and a configuration. With the bytes kept, the watcher
// does not report the same problem twice.
AuthorPreviewStart readPreviewStart(const QString &path)
{
    std::variant<QByteArray, QString> content = readFileContent(path);
    if (auto *problem = std::get_if<QString>(&content)) {
        return {std::nullopt, std::move(*problem), nullptr};
    }
    const QByteArray document = std::get<QByteArray>(std::move(content));
    try {
        return {document, std::nullopt, readPreviewDocument(document)};
    } catch (const std::exception &error) {
        return {document, QString::fromUtf8(error.what()), nullptr};
    }
}

AuthorPreviewProblemBar::AuthorPreviewProblemBar(QWidget *window) : QLabel(window)
{
    setObjectName(QStringLiteral("previewProblem"));
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setMargin(12);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor::fromRgba(platform::colors::error));
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    hide();
    // The bar sits in no layout, so it learns of the window's new width by filtering its events.
    window->installEventFilter(this);
}

void AuthorPreviewProblemBar::showProblem(const QString &fileName, const QString &message)
{
    setText(QStringLiteral("%1 does not read: %2\nThe window keeps the last configuration that did; save a "
                           "corrected file to go on.")
                .arg(fileName, message));
    setAccessibleName(text());
    // Comes after the text is set, since the height depends on it; raise() then puts the bar above
    // its siblings.
    placeAtTheTop();
    show();
    raise();
}

bool AuthorPreviewProblemBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        placeAtTheTop();
    }
    return QLabel::eventFilter(watched, event);
}

void AuthorPreviewProblemBar::placeAtTheTop()
{
    const int width = parentWidget()->width();
    setGeometry(0, 0, width, heightForWidth(width));
}

namespace {

/// The state holder of the window's chrome configuration (the header scope's holder).
std::shared_ptr<WebviewHeaderBloc> chromeConfigurationOf(QWidget *root)
{
    // Uses dynamic_cast because findChild() matches through Qt's meta-object, and a class template
    // cannot carry one of its own.
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (auto *scope = dynamic_cast<platform::StateHolderScope<WebviewHeaderBloc> *>(widget)) {
            return scope->holder();
        }
    }
    return nullptr;
}

} // namespace

namespace {

struct PreviewArguments {
    QString path;
    QString home;
};

// Expects the list without the program's name, as a second plain word is refused. A --home in last
// place falls through to the refusal, and a repeated --home replaces the earlier one.
std::optional<PreviewArguments> parseArguments(const QStringList &arguments)
{
    PreviewArguments parsed;
    for (int index = 0; index < arguments.size(); ++index) {
        const QString &argument = arguments.at(index);
        if (argument == u"--home" && index + 1 < arguments.size()) {
            parsed.home = arguments.at(++index);
        } else if (!argument.startsWith(u"-") && parsed.path.isEmpty()) {
            parsed.path = QFileInfo(argument).absoluteFilePath();
        } else {
            return std::nullopt;
        }
    }
    if (parsed.path.isEmpty()) {
        return std::nullopt;
    }
    return parsed;
}

bool isWebAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http") && !url.host().isEmpty();
}

} // namespace

std::optional<int> AuthorPreviewStartUpSteps::afterApplicationObject(const QStringList &arguments)
{
    const std::optional<PreviewArguments> parsed = parseArguments(arguments);
    if (!parsed) {
        platform::printErrorLine(QStringLiteral("usage: siteshell-preview FILE [--home URL]"));
        return 2;
    }
    if (!parsed->home.isEmpty() && !isWebAddress(parsed->home)) {
        platform::printErrorLine(u"error: --home must be an http or https address, not '" + parsed->home + u"'");
        return 2;
    }
    _path = parsed->path;
    _homeArgument = parsed->home;
    return std::nullopt;
}

void AuthorPreviewStartUpSteps::afterEngineSetUp()
{
    AuthorPreviewStart start = readPreviewStart(_path);
    // A problem does not end the run: start.config is then null, and preview() puts an empty
    // configuration in its place.
    if (start.problem) {
        platform::printErrorLine(*start.problem);
    }
    const QString home = previewHomeAddress(_homeArgument, start.config);
    setHomeAddressOfThisRun(home);
    platform::printLine(u"Previewing " + _path + u" at " + home + u"; save the file to see each change.");
    preview(_path, std::move(start));
}

void AuthorPreviewStartUpSteps::preview(QString path, AuthorPreviewStart start)
{
    _path = std::move(path);
    _start = std::move(start);
    _source =
        std::make_shared<AuthorPreviewConfigSource>(_start.config ? _start.config : std::make_shared<const Config>());
}

// The factory captures the shared pointer, so the registry is given the very object that
// mountRoot() later updates through setConfig().
QCoro::Task<> AuthorPreviewStartUpSteps::configureDependencies()
{
    // Registered before the program's own services, which then take it for the built-in one.
    registry()->registerSingleton<IConfigRepository>([source = _source] { return source; });
    return StartUpSteps::configureDependencies();
}

void AuthorPreviewStartUpSteps::mountRoot()
{
    // The base class comes first, as root must exist before it can become the parent that owns the
    // bar and the watcher.
    StartUpSteps::mountRoot();
    QWidget *window = root.get();
    const QString fileName = QFileInfo(_path).fileName();
    window->setWindowTitle(QStringLiteral("Preview of %1, for site authors").arg(fileName));
    auto *problem = new AuthorPreviewProblemBar(window);
    if (_start.problem) {
        problem->showProblem(fileName, *_start.problem);
    }
    // Starts from the bytes already read, so the readNow() at the end stays silent unless the file
    // has changed since. Both connections are made before that call, or its signal would be lost.
    auto *watcher = new ConfigFileWatcher(_path, _start.document, window);
    QObject::connect(watcher, &ConfigFileWatcher::documentRefused, problem,
                     [problem, fileName](const QString &message) { problem->showProblem(fileName, message); });
    QObject::connect(watcher, &ConfigFileWatcher::documentRead, problem,
                     [registry = registry(), window, problem, source = _source](std::shared_ptr<const Config> config) {
                         problem->hide();
                         // Set before the two requests below, so that getConfig() already gives
                         // the new configuration if they lead to a call of it.
                         source->setConfig(std::move(config));
                         // The chrome is drawn anew from the new configuration; the page stays.
                         if (const std::shared_ptr<WebviewHeaderBloc> chrome = chromeConfigurationOf(window)) {
                             chrome->add(WebviewHeaderInit{});
                         }
                         registry->get<PrivacyPolicyCubitCubit>()->reconsider();
                     });
    // A change saved while the program started is news too.
    watcher->readNow();
}

} // namespace siteshell::author_preview
