// The reference for start-up and memory: nothing but a web view in a window, with a persistent
// profile set up as the program sets up its own, loading the address given as the only argument.

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bare-webengine"));
    if (argc < 2) {
        return 2;
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QWebEngineProfile profile(QStringLiteral("bare-webengine"));
    profile.setPersistentStoragePath(folder + u"/web/storage");
    profile.setCachePath(folder + u"/web/cache");
    profile.setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    profile.setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    QWebEngineView view;
    view.setPage(new QWebEnginePage(&profile, &view));
    view.resize(1280, 800);
    view.load(QUrl::fromUserInput(QString::fromLocal8Bit(argv[1])));
    view.show();
    return QApplication::exec();
}
