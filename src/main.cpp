// The native host: registers the platform plug-ins, creates the application object and runs the
// entry point inside the event loop.

#include "build_settings.h"
#include "core/locator.h"
#include "entry_point.h"
#include "platform/async/detached.h"
#include "plugin_registrant.h"

#include <QApplication>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QString::fromUtf8(siteshell::build_settings::kAppName));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(siteshell::build_settings::kVersion));
    siteshell::registerPlatformPlugins();

    QApplication app(argc, argv);
    std::unique_ptr<QWidget> root;

    // A failed start-up must not leave a process without a window in its event loop.
    siteshell::platform::startDetached(
        siteshell::runEntryPoint(app.arguments().mid(1), siteshell::programEntryPointSteps(&siteshell::locator(), &root)),
        [&app](std::exception_ptr error) {
            const QByteArray line = "Start-up failed: " + siteshell::platform::describeError(error).toUtf8() + '\n';
            std::fputs(line.constData(), stderr);
            std::fflush(stderr);
            QMetaObject::invokeMethod(&app, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
        });

    const int status = QApplication::exec();
    root.reset();
    return status;
}
