// siteshell-preview FILE [--home URL]: the program's window for site authors, with its
// configuration read from FILE and rebuilt at each saved change. Started by
// `siteshell-config preview`; the built program keeps its configuration compiled in.

#include "app/entry_point.h"
#include "app/locator.h"
#include "app/preview/author_preview.h"
#include "app/start_up.h"
#include "features/webview/domain/home_address.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

constexpr char kUsage[] = "usage: siteshell-preview FILE [--home URL]\n";

struct PreviewArguments {
    QString path;
    QString home;
};

// Accepts the file and --home in either order, and a repeated --home takes the last value. A
// second file, an unknown option or a --home without a value gives nullopt, as does a missing
// file.
std::optional<PreviewArguments> parseArguments(const QStringList &arguments)
{
    PreviewArguments parsed;
    for (int index = 0; index < arguments.size(); ++index) {
        const QString &argument = arguments.at(index);
        if (argument == u"--home" && index + 1 < arguments.size()) {
            parsed.home = arguments.at(++index);
        } else if (!argument.startsWith(u"-") && parsed.path.isEmpty()) {
            // Made absolute so that the path means the same file wherever it is used later,
            // whatever the working directory is by then.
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
    // Strict mode refuses malformed text that Qt's default parsing would quietly repair.
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http") && !url.host().isEmpty();
}

/// The preview's own steps: its arguments, and the configuration read from the file.
class PreviewSteps final : public siteshell::StartUpSteps {
public:
    // A returned status ends runProgram before the later steps, so those can dereference
    // _arguments without testing it. An empty --home value passes and counts as none given.
    std::optional<int> beforeWebEngine(const QStringList &arguments) override
    {
        _arguments = parseArguments(arguments);
        if (!_arguments) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        if (!_arguments->home.isEmpty() && !isWebAddress(_arguments->home)) {
            std::fprintf(stderr, "error: --home must be an http or https address, not '%s'\n",
                         qPrintable(_arguments->home));
            return 2;
        }
        return std::nullopt;
    }

    void afterWebEngine() override
    {
        // A problem is printed but does not stop the start: the window opens with an empty
        // configuration, and the author can correct the file while it runs.
        _start = siteshell::preview::readPreviewStart(_arguments->path);
        if (_start.problem) {
            std::fprintf(stderr, "%s\n", qPrintable(*_start.problem));
        }
        const QString home = siteshell::preview::previewHomeAddress(_arguments->home, _start.config);
        // Set before start() builds the window, so that the screen finds this run's address.
        siteshell::setHomeAddressOfThisRun(home);
        std::printf("Previewing %s at %s; save the file to see each change.\n", qPrintable(_arguments->path),
                    qPrintable(home));
        // Output to a pipe is buffered, and the event loop may run for hours, so without the flush
        // the line could stay unseen.
        std::fflush(stdout);
    }

    void start(const QStringList &, std::unique_ptr<QWidget> &root) override
    {
        // The source always needs a configuration object, so an empty one stands in when the
        // document was missing or refused.
        auto source = std::make_shared<siteshell::preview::PreviewConfigSource>(
            _start.config ? _start.config : std::make_shared<const siteshell::Config>());
        // The steps keep the address of root and fill it when they mount. It is runProgram's
        // variable, which outlives the event loop.
        siteshell::startEntryPoint({}, siteshell::preview::previewEntryPointSteps(&siteshell::locator(), &root, source,
                                                                                  _arguments->path, _start));
    }

private:
    std::optional<PreviewArguments> _arguments;
    siteshell::preview::PreviewStart _start;
};

} // namespace

int main(int argc, char *argv[])
{
    // Its own name: its settings, storage and window place are apart from the program's.
    QCoreApplication::setApplicationName(QStringLiteral("siteshell-preview"));
    return siteshell::runProgram(argc, argv, [] { return std::make_unique<PreviewSteps>(); });
}
