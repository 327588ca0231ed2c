// The native host: registers the platform plug-ins, creates the application object and runs the
// entry point inside the event loop.

#include "build_settings.h"
#include "core/locator.h"
#include "entry_point.h"
#include "plugin_registrant.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QString::fromUtf8(siteshell::build_settings::kAppName));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(siteshell::build_settings::kVersion));
    siteshell::registerPlatformPlugins();

    QApplication app(argc, argv);
    std::unique_ptr<QWidget> root;
    siteshell::startEntryPoint(app.arguments().mid(1), siteshell::programEntryPointSteps(&siteshell::locator(), &root));

    const int status = QApplication::exec();
    root.reset();
    return status;
}
