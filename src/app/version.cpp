/*
 * Recognises a lone `--version` argument and builds the text that answers it.
 */
#include "app/version.h"

#include "build_settings.h"

#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <cstring>

namespace siteshell {

bool asksForVersion(int argc, const char *const argv[])
{
    // argc counts the program's name too, so 2 means exactly one argument; checking it first keeps
    // argv[1] from being read when there is none.
    return argc == 2 && std::strcmp(argv[1], "--version") == 0;
}

QString versionText()
{
    // The Qt and web engine functions report the libraries loaded at run time, not the headers
    // compiled against.
    return QString::fromUtf8(build_settings::kAppName) + u' ' + QString::fromUtf8(build_settings::kVersion) + u"\nQt " +
           QString::fromLatin1(qVersion()) + u"\nQt WebEngine " + QString::fromLatin1(qWebEngineVersion()) +
           u"\nChromium " + QString::fromLatin1(qWebEngineChromiumVersion()) + u", security patches up to Chromium " +
           QString::fromLatin1(qWebEngineChromiumSecurityPatchVersion()) + u'\n';
}

} // namespace siteshell
