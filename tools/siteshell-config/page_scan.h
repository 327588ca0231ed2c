#pragma once
// What siteshell-config init learns from a site's HTML page, read tolerantly without a browser
// engine: only start tags and their attributes, the title, and the text of links matter.

#include "site_icons.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>
#include <utility>

namespace siteshell::tool {

/// One tag or run of text, as the tokenizer sees it.
struct HtmlToken {
    enum class Kind { startTag, endTag, text };
    Kind kind = Kind::text;
    QString name; // tag name, lower case
    QList<std::pair<QString, QString>> attributes; // names lower case, values decoded; first wins
    QString text; // decoded text

    /// The attribute's value, or nothing when the tag has no such attribute.
    std::optional<QString> attribute(QStringView attributeName) const;
};

/// Splits HTML into tokens the way browsers do for the parts that matter here: attribute
/// quoting and case, comments and doctype skipped, script and style contents kept as one text
/// token (never scanned for tags), title text up to its closing tag.
QList<HtmlToken> tokenizeHtml(QStringView html);

/// Replaces the common character references (&amp; &lt; &#39; &#x2F; ...) in `text`.
QString decodeCharacterReferences(QStringView text);

/// The facts of one page, addresses resolved against the page's base address.
struct PageFacts {
    QString title; // whitespace collapsed
    QString themeColor; // <meta name="theme-color">, as written
    std::optional<QUrl> manifest; // <link rel="manifest">
    QList<IconCandidate> icons; // <link rel="icon">, "apple-touch-icon", in page order
    std::optional<QUrl> privacyPolicy; // <link rel="privacy-policy">, else a link named so
};

/// Reads the facts of the page at `pageUrl` from its text. Only http(s) addresses are kept.
PageFacts scanPage(QStringView html, const QUrl &pageUrl);

/// Whether a link's text names a privacy policy ("Privacy policy", "Privacy", "Our privacy notice").
bool namesPrivacyPolicy(const QString &linkText);

} // namespace siteshell::tool
