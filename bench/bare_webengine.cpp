// The reference for start-up and memory: nothing but a web view in a window, with a persistent
// profile set up as the program sets up its own, loading the address given as the only argument.
// With BARE_SECOND_VIEW=URL it opens a second view on the same profile once the first page has
// loaded, as the reference for what one more window costs.

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>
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
    QWebEngineView second;
    const QByteArray secondAddress = qgetenv("BARE_SECOND_VIEW");
    if (!secondAddress.isEmpty()) {
        second.setPage(new QWebEnginePage(&profile, &second));
        second.resize(1024, 720);
        QObject::connect(
            &view, &QWebEngineView::loadFinished, &second,
            [&second, secondAddress] {
                // Later than the measurement takes its first figure, as it clicks in the other program.
                QTimer::singleShot(4000, &second, [&second, secondAddress] {
                    second.load(QUrl::fromUserInput(QString::fromUtf8(secondAddress)));
                    second.show();
                });
            },
            Qt::SingleShotConnection);
    }
    return QApplication::exec();
}
