#pragma once
// An address given when the program is started (a link handed over by the desktop, a quick
// action, the program's own URL scheme): where it opens.

#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace siteshell {

struct StartArgument {
    enum class Kind {
        /// No address: the program starts at its start address.
        none,
        /// A page of the site: opened in the program's window.
        openInProgram,
        /// A web address of another site: handed to the user's browser.
        openInBrowser,
        /// Not an address the program opens: refused with `message`.
        refuse,
    };
    Kind kind = Kind::none;
    QUrl url = {};
    QString message = {};
};

/// `scheme://path?query` (the program's own URL scheme) as the same path on the home address's
/// host: myshop://orders/17?x=1 is https://<home host>/orders/17?x=1.
QUrl mapCustomSchemeAddress(const QUrl &address, const QUrl &home);

/// The first argument that is not an option ("--hidden"); empty when there is none.
QString addressArgument(const QStringList &arguments);

/// What the first argument that is not an option ("--hidden") asks for. `siteOrigins` are the
/// site's own origins; `customScheme` is the program's URL scheme (empty: none).
StartArgument decideStartArgument(const QStringList &arguments, const QSet<QString> &siteOrigins,
                                  const QString &customScheme, const QUrl &home);

} // namespace siteshell
