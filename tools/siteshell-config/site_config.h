#pragma once
// The decisions of siteshell-config init: from what a site declares (its page and its Web App
// Manifest) to a configuration document and the build settings, without any network or files.

#include "page_scan.h"
#include "web_manifest.h"

#include <QColor>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace siteshell::tool {

/// A CSS colour as sites write it ("#0b7d5d", "#abc", "#0b7d5dff", "teal", "rgb(11, 125, 93)");
/// nothing for what is not understood. Transparency is dropped: the chrome is opaque.
std::optional<QColor> parseCssColor(const QString &text);

/// Black or white, whichever stands out more on `background` by the program's contrast rule
/// (one of the two always reaches the least contrast the rule asks for).
QColor textColorOn(const QColor &background);

/// `color`, darkened or lightened just enough to reach the least contrast on `background`.
QColor readableOn(const QColor &color, const QColor &background);

/// The application identifier for a host, reversed and made a valid reverse-domain name
/// ("shop.example.com" -> "com.example.shop"; "www" is dropped; hyphens become underscores).
/// Addresses and one-word hosts ("127.0.0.1", "localhost") get a "local." identifier.
QString appIdForHost(const QString &host);

/// A display name safe for the build settings and for a desktop entry: control characters and
/// the characters the build refuses or treats specially removed, blanks collapsed, at most 64
/// characters. Empty when nothing is left.
QString cleanAppName(const QString &name);

/// A file name for the program made from `name` (lower-case letters, digits and hyphens), or
/// from `host` when the name has too few of those.
QString executableNameFor(const QString &name, const QString &host);

/// `text` as one shell word: unchanged when it holds only characters no POSIX shell treats
/// specially, else in single quotes (a quote inside becomes '\'').
QString shellQuote(const QString &text);

/// What the site told us, fetched.
struct SiteFacts {
    QUrl pageUrl; // where the page was finally found (after redirects)
    PageFacts page;
    std::optional<WebManifest> manifest;
};

/// The configuration made for a site and the settings to build it with.
struct SiteConfig {
    QJsonObject document;
    QString appName;
    QString appId;
    QString executable;
    QUrl homeUrl;
    qsizetype menuEntries = 0;
    /// The program's icon, best first (fetched in that order until one is usable).
    QList<IconCandidate> appIcons;
    /// What could not be found or was left out, one line each, for standard error.
    QStringList notes;
};

SiteConfig buildSiteConfig(const SiteFacts &facts);

/// The build settings that a command line passes to CMake.
struct BuildSettings {
    QString configFile; // absolute paths
    QString iconFile; // empty: the default icon
    QString homeUrl;
    QString appName;
    QString appId;
    QString executable;
};

/// The README's build commands with the settings filled in, every outside value shell-quoted.
QString buildCommand(const BuildSettings &settings);

/// The one command that makes the program's package (scripts/package), quoted the same way.
QString packageCommand(const BuildSettings &settings);

} // namespace siteshell::tool
