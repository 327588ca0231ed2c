// siteshell-preview FILE [--home URL]: the program's window for site authors, with its
// configuration read from FILE and rebuilt at each saved change. Started by
// `siteshell-config preview`; the built program keeps its configuration compiled in.

#include "app/locator.h"
#include "app/main_app.h"
#include "app/plugin_registrant.h"
#include "app/preview/author_preview.h"
#include "features/webview/domain/home_address.h"
#include "platform/async/after_start_up.h"
#include "platform/quit_signals/quit_signals.h"
#include "platform/web_view/software_rendering.h"
#include "platform/web_view/spell_check.h"
#include "platform/web_view/web_view.h"

#include <QApplication>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>
#include <memory>

namespace {

constexpr char kUsage[] = "usage: siteshell-preview FILE [--home URL]\n";

struct PreviewArguments {
    QString path;
    QString home;
};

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

int main(int argc, char *argv[])
{
    // Its own name: its settings, storage and window place are apart from the program's.
    QCoreApplication::setApplicationName(QStringLiteral("siteshell-preview"));
    siteshell::registerPlatformPlugins();
    siteshell::platform::drawInSoftwareWithoutGraphicsDevice();

    QApplication app(argc, argv);
    const std::optional<PreviewArguments> arguments = parseArguments(app.arguments().mid(1));
    if (!arguments) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!arguments->home.isEmpty() && !isWebAddress(arguments->home)) {
        std::fprintf(stderr, "error: --home must be an http or https address, not '%s'\n", qPrintable(arguments->home));
        return 2;
    }
    siteshell::platform::useProgramDictionaries();
    siteshell::platform::drawInSoftwareWithoutGraphicsCard();

    const siteshell::preview::PreviewStart start = siteshell::preview::readPreviewStart(arguments->path);
    if (start.problem) {
        std::fprintf(stderr, "%s\n", qPrintable(*start.problem));
    }
    const QString home = siteshell::preview::previewHomeAddress(arguments->home, start.config);
    siteshell::setHomeAddressOfThisRun(home);
    std::printf("Previewing %s at %s; save the file to see each change.\n", qPrintable(arguments->path),
                qPrintable(home));
    std::fflush(stdout);

    std::unique_ptr<QWidget> root;
    siteshell::platform::callOnQuitSignals(&app, [&root](int) {
        if (auto *mainApp = qobject_cast<siteshell::MainApp *>(root.get())) {
            mainApp->closeWithoutAsking();
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });
    siteshell::platform::holdWorkUntilStarted(std::chrono::seconds(3));
    auto source = std::make_shared<siteshell::preview::PreviewConfigSource>(
        start.config ? start.config : std::make_shared<const siteshell::Config>());
    siteshell::startEntryPoint({}, siteshell::preview::previewEntryPointSteps(&siteshell::locator(), &root, source,
                                                                             arguments->path, start));
    const int status = QApplication::exec();
    root.reset();
    siteshell::platform::releaseWebEngine();
    return status;
}
