// Serves the demo site on 127.0.0.1 until it is stopped:
// siteshell-demo-server FOLDER PORT

#include "demo_site_server.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    bool portIsNumber = false;
    // With any other number of arguments toUInt is not called and portIsNumber stays false, so the
    // test below stops before it reads arguments.at(1).
    const uint port = arguments.size() == 3 ? arguments.at(2).toUInt(&portIsNumber) : 0;
    if (!portIsNumber || port == 0 || port > 65535 || !QDir(arguments.at(1)).exists()) {
        std::fputs("usage: siteshell-demo-server FOLDER PORT (the folder must exist; the port is 1 to 65535)\n",
                   stderr);
        return 2;
    }
    siteshell::demo::DemoSiteServer server(arguments.at(1));
    // The range test above makes the cast lossless and rules out port 0, so a 0 here can only mean
    // failure.
    if (server.listen(quint16(port)) == 0) {
        std::fprintf(stderr, "error: cannot listen on 127.0.0.1:%u (is the port taken?)\n", port);
        return 1;
    }
    std::printf("Serving %s on http://127.0.0.1:%u/\n", qPrintable(QDir(arguments.at(1)).absolutePath()), port);
    // Output to a pipe is buffered and exec() blocks, so a waiting script would not see the line
    // without this.
    std::fflush(stdout);
    return QCoreApplication::exec();
}
