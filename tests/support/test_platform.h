#pragma once
// Installs the real platform implementations, with the per-user folders of the test process
// moved into a scratch folder, and the test main function that does so before the application exists.

#include "app/plugin_registrant.h"
#include "platform/web_view/software_rendering.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace siteshell::testing {

/// Per-user data, configuration, cache and download folders of this test process, removed at its end.
inline void useScratchHome()
{
    static QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    // The download folder is named in the user's folder list of the configuration folder.
    QDir().mkpath(home.filePath(QStringLiteral("config")));
    QFile userDirs(home.filePath(QStringLiteral("config/user-dirs.dirs")));
    if (userDirs.open(QIODevice::WriteOnly)) {
        userDirs.write("XDG_DOWNLOAD_DIR=\"" + home.filePath(QStringLiteral("downloads")).toUtf8() + "\"\n");
    }
}

/// The program's own platform registrations (the web view's must run before the application object exists).
inline void installTestPlatform()
{
    registerPlatformPlugins();
}

/// The test's arguments, with the test log sent to standard error unless the caller chose an
/// output: the program's console lines go to standard output, where tests capture them.
inline QStringList testArguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
#ifndef _WIN32
    if (!arguments.contains(QStringLiteral("-o"))) {
        arguments << QStringLiteral("-o") << QStringLiteral("/dev/stderr,txt");
    }
#endif
    return arguments;
}

} // namespace siteshell::testing

/// QTEST_MAIN with the program's platform installed, a scratch home, and the log on standard error.
#define SITESHELL_TEST_MAIN(TestObject) SITESHELL_TEST_MAIN_AFTER(TestObject, (void)0)

/// SITESHELL_TEST_MAIN that runs `firstStep` before anything else.
#define SITESHELL_TEST_MAIN_AFTER(TestObject, firstStep)                                                               \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        firstStep;                                                                                                     \
        siteshell::testing::useScratchHome();                                                                          \
        siteshell::testing::installTestPlatform();                                                                     \
        siteshell::platform::setUpDrawingBeforeApplication();                                                          \
        QApplication app(argc, argv);                                                                                  \
        siteshell::platform::setUpDrawingAfterApplication();                                                           \
        QApplication::setApplicationName(QStringLiteral("siteshell-test"));                                            \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, siteshell::testing::testArguments(argc, argv));                                     \
    }
