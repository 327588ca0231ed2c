/*
 * Sorts the first non-option argument into four outcomes: nothing given, open in the program, open
 * in the browser, or refuse with a message. The checks run from unusable text through the custom
 * scheme to web addresses, and isSiteOrigin() makes the last choice.
 */
#include "features/webview/domain/start_argument.h"

#include "features/webview/domain/site_origins.h"

namespace siteshell {

QUrl mapCustomSchemeAddress(const QUrl &address, const QUrl &home)
{
    QUrl mapped = home;
    // The first part of the address ("orders" in myshop://orders/17) is the first part of the path.
    QString path = address.host(QUrl::FullyDecoded);
    const QString rest = address.path(QUrl::FullyDecoded);
    if (!rest.isEmpty()) {
        path += rest.startsWith(u'/') ? rest : u'/' + rest;
    }
    mapped.setPath(u'/' + path, QUrl::DecodedMode);
    // Query and fragment stay percent-encoded, so an encoded %26 inside a value does not turn into
    // a separator.
    mapped.setQuery(address.query(QUrl::FullyEncoded), QUrl::StrictMode);
    mapped.setFragment(address.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
    return mapped;
}

QString addressArgument(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (!argument.startsWith(u"--")) {
            return argument;
        }
    }
    return {};
}

StartArgument decideStartArgument(const QStringList &arguments, const QSet<QString> &siteOrigins,
                                  const QString &customScheme, const QUrl &home)
{
    const QString given = addressArgument(arguments);
    if (given.isEmpty()) {
        return {};
    }
    // Text that Qt reads as a local file becomes an invalid QUrl, which the next check refuses.
    const QUrl url = QUrl::fromUserInput(given).scheme() == u"file" ? QUrl() : QUrl(given, QUrl::TolerantMode);
    const StartArgument refused{StartArgument::Kind::refuse,
                                {},
                                u"Not an address the program opens: " + given +
                                    u" (give a web address of the site, such as " + home.toString() + u')'};
    if (!url.isValid() || url.isRelative()) {
        return refused;
    }
    // This comes before the http check, which would refuse the custom scheme.
    if (!customScheme.isEmpty() && url.scheme() == customScheme) {
        return {StartArgument::Kind::openInProgram, mapCustomSchemeAddress(url, home)};
    }
    if ((url.scheme() != u"http" && url.scheme() != u"https") || url.host().isEmpty()) {
        return refused;
    }
    if (isSiteOrigin(url, siteOrigins)) {
        return {StartArgument::Kind::openInProgram, url};
    }
    return {StartArgument::Kind::openInBrowser, url};
}

} // namespace siteshell
