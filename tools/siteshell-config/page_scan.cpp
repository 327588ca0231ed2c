/*
 * Reads HTML in one forward pass into a flat list of tags and text runs, then walks that list once
 * to collect a page's facts. The tokenizer keeps one position that only moves forward; plain text
 * gathers in a pending buffer that is flushed before each tag, so tokens stay in page order. The
 * walk keeps addresses as raw text, because a base address may come after the links it governs,
 * and resolves them once it is over. Broken markup is no error: an unclosed comment, tag or quote
 * runs to the end of the text.
 */
#include "page_scan.h"
#include "web_address.h"

#include <QRegularExpression>

namespace siteshell::tool {
namespace {

// Outside input: a page may hold any number of tags; these bound what is kept of it.
constexpr qsizetype kMaxIcons = 32;
// Checked before a piece is added, and each piece is cut to the same length, so a link's text can
// reach 399 characters: 199 held plus 200 more.
constexpr qsizetype kMaxLinkText = 200;

// Narrower than QChar::isSpace(): a no-break space, for one, does not separate names or values in
// a tag.
bool isHtmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Decides whether a '<' opens a tag, so the '<' in "a < b" or "<3" stays text.
bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Also turns no-break spaces into plain ones, so "Privacy&nbsp;policy", once decoded, reads like
// "Privacy policy".
QString collapseWhitespace(const QString &text)
{
    return text.simplified();
}

/// Reads the tokens of one document; `_at` is the position of the next character to read.
class Tokenizer {
public:
    // Holds a view, not a copy: the document must outlive the tokenizer. The tokens own their
    // strings.
    explicit Tokenizer(QStringView html) : _html(html) {}

    // Ends because each turn consumes at least one character: markup is read past, and whatever
    // readMarkup() refuses goes to readText(). Call it once, as the tokens are moved out at the
    // end.
    QList<HtmlToken> run()
    {
        while (_at < _html.size()) {
            if (_html.at(_at) == u'<' && readMarkup()) {
                continue;
            }
            readText();
        }
        flushText();
        return std::move(_tokens);
    }

private:
    /// Reads what starts at a '<'; false when it is a plain '<' of the text.
    bool readMarkup()
    {
        const QStringView rest = _html.mid(_at);
        // Tested before the general "<!" case, since a comment may contain a '>' that would
        // otherwise end it too early.
        if (rest.startsWith(u"<!--")) {
            flushText();
            const qsizetype end = _html.indexOf(u"-->", _at + 4);
            _at = end < 0 ? _html.size() : end + 3;
            return true;
        }
        if (rest.startsWith(u"<!") || rest.startsWith(u"<?")) {
            flushText();
            skipPast(u'>');
            return true;
        }
        // The size test comes first because at(2) needs a third character. "</>" and "</ a>" do
        // not match and become text.
        if (rest.size() > 2 && rest.at(1) == u'/' && isAsciiLetter(rest.at(2))) {
            flushText();
            _at += 2;
            HtmlToken token;
            token.kind = HtmlToken::Kind::endTag;
            token.name = readTagName();
            // Anything after an end tag's name is dropped up to the first '>'.
            skipPast(u'>');
            _tokens.append(std::move(token));
            return true;
        }
        if (rest.size() > 1 && isAsciiLetter(rest.at(1))) {
            flushText();
            _at += 1;
            readStartTag();
            return true;
        }
        // Nothing was consumed or flushed here, so readText() joins the '<' to the text before it
        // and "a < b" comes out as one token.
        return false;
    }

    // Starts at the first letter of the name and leaves the position after the '>'. A tag cut off
    // by the end of the document is still added, with the attributes read so far.
    void readStartTag()
    {
        HtmlToken token;
        token.kind = HtmlToken::Kind::startTag;
        token.name = readTagName();
        while (_at < _html.size()) {
            const QChar c = _html.at(_at);
            // A slash is a mere separator here, so "<link/>" gives the same token as "<link>".
            if (isHtmlSpace(c) || c == u'/') {
                ++_at;
                continue;
            }
            if (c == u'>') {
                ++_at;
                break;
            }
            // Consumes at least one character, which keeps this loop moving on malformed input.
            auto [name, value] = readAttribute();
            const bool known = std::any_of(token.attributes.cbegin(), token.attributes.cend(),
                                           [&name](const auto &attribute) { return attribute.first == name; });
            if (!known) {
                token.attributes.append({std::move(name), std::move(value)});
            }
        }
        // Copied because the token is moved into the list before its name is needed again.
        const QString name = token.name;
        _tokens.append(std::move(token));
        // The contents of these elements are not markup. Script and style text stays as written;
        // title and textarea text has its character references decoded.
        if (name == u"script" || name == u"style") {
            readUntilEndTag(name, false);
        } else if (name == u"title" || name == u"textarea") {
            readUntilEndTag(name, true);
        }
    }

    QString readTagName()
    {
        const qsizetype start = _at;
        while (_at < _html.size() && !isHtmlSpace(_html.at(_at)) && _html.at(_at) != u'/' && _html.at(_at) != u'>') {
            ++_at;
        }
        return _html.mid(start, _at - start).toString().toLower();
    }

    // Reads one attribute from its first character. Without a '=' the value is an empty string,
    // and the attribute still counts as present.
    std::pair<QString, QString> readAttribute()
    {
        const qsizetype nameStart = _at++; // the first character belongs to the name, even a '='
        while (_at < _html.size()) {
            const QChar c = _html.at(_at);
            if (isHtmlSpace(c) || c == u'/' || c == u'>' || c == u'=') {
                break;
            }
            ++_at;
        }
        QString name = _html.mid(nameStart, _at - nameStart).toString().toLower();
        // Blanks may surround the '='. If no '=' follows, the position is already at the next
        // attribute, as in "<a hidden href=x>".
        skipSpaces();
        if (_at >= _html.size() || _html.at(_at) != u'=') {
            return {std::move(name), QString()};
        }
        ++_at;
        skipSpaces();
        if (_at >= _html.size()) {
            return {std::move(name), QString()};
        }
        const QChar quote = _html.at(_at);
        qsizetype valueStart = _at;
        qsizetype valueEnd = _at;
        if (quote == u'"' || quote == u'\'') {
            valueStart = _at + 1;
            const qsizetype close = _html.indexOf(quote, valueStart);
            valueEnd = close < 0 ? _html.size() : close;
            _at = close < 0 ? _html.size() : close + 1;
        } else {
            // A slash does not end an unquoted value, so href=/a/b stays whole. The '>' is left
            // for readStartTag() to consume.
            while (_at < _html.size() && !isHtmlSpace(_html.at(_at)) && _html.at(_at) != u'>') {
                ++_at;
            }
            valueEnd = _at;
        }
        // An address written "?a=1&amp;b=2" becomes "?a=1&b=2" here.
        return {std::move(name), decodeCharacterReferences(_html.mid(valueStart, valueEnd - valueStart))};
    }

    /// Everything up to `</name` is the element's text; the closing tag follows as its own token.
    void readUntilEndTag(const QString &name, bool decode)
    {
        const QString closing = u"</" + name;
        qsizetype end = _at;
        while (true) {
            end = _html.indexOf(closing, end, Qt::CaseInsensitive);
            if (end < 0) {
                end = _html.size();
                break;
            }
            const qsizetype after = end + closing.size();
            // The name must end here to count: inside a script, "</scripts>" is content and the
            // search goes on behind it. A closing name cut off by the document's end also counts.
            if (after >= _html.size() || isHtmlSpace(_html.at(after)) || _html.at(after) == u'>' ||
                _html.at(after) == u'/') {
                break;
            }
            end = after;
        }
        const QStringView content = _html.mid(_at, end - _at);
        HtmlToken token;
        token.text = decode ? decodeCharacterReferences(content) : content.toString();
        // Added even when empty, so "<title></title>" still yields a text token between its two
        // tags.
        _tokens.append(std::move(token));
        // Stops on the '<', so run() reads the end tag as usual.
        _at = end;
    }

    void readText()
    {
        // The search starts one character on, because the current one may be a '<' that
        // readMarkup() refused; finding it again would stall the loop.
        const qsizetype next = _html.indexOf(u'<', _at + 1);
        const qsizetype end = next < 0 ? _html.size() : next;
        _pendingText += _html.mid(_at, end - _at);
        _at = end;
    }

    // Turns the gathered text into one token. It must run before any tag is added, or that text
    // would land behind the tag.
    void flushText()
    {
        if (!_pendingText.isEmpty()) {
            HtmlToken token;
            token.text = decodeCharacterReferences(_pendingText);
            _tokens.append(std::move(token));
            _pendingText.clear();
        }
    }

    void skipPast(QChar c)
    {
        const qsizetype end = _html.indexOf(c, _at);
        _at = end < 0 ? _html.size() : end + 1;
    }

    void skipSpaces()
    {
        while (_at < _html.size() && isHtmlSpace(_html.at(_at))) {
            ++_at;
        }
    }

    QStringView _html;
    qsizetype _at = 0;
    // Text read but not yet a token; it may join several pieces split at plain '<' characters.
    QString _pendingText;
    QList<HtmlToken> _tokens;
};

// Words are compared whole and in lower case: "Shortcut ICON" gives "shortcut" and "icon", while
// "apple-touch-icon" does not count as "icon".
QStringList relWords(const HtmlToken &tag)
{
    return tag.attribute(u"rel").value_or(QString()).toLower().split(
        QRegularExpression(QStringLiteral("[ \\t\\n\\r\\f]+")), Qt::SkipEmptyParts);
}

/// A link tag's address, kept raw until the page's base address is known.
struct RawLink {
    QStringList rel;
    QString href;
    QString sizes;
    QString type;
};

} // namespace

// Tells an absent attribute from an empty one. The comparison is exact, so pass the name in lower
// case.
std::optional<QString> HtmlToken::attribute(QStringView attributeName) const
{
    for (const auto &[name, value] : attributes) {
        if (name == attributeName) {
            return value;
        }
    }
    return std::nullopt;
}

QList<HtmlToken> tokenizeHtml(QStringView html)
{
    return Tokenizer(html).run();
}

// Works in a single pass and does not read its own output again: "&amp;lt;" becomes "&lt;", not
// "<". Names outside the pattern stay as written.
QString decodeCharacterReferences(QStringView text)
{
    // The final semicolon is optional. The digit limits keep the number within a uint: at most
    // 9999999 in decimal or FFFFFF in hexadecimal.
    static const QRegularExpression reference(
        QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|amp|lt|gt|quot|apos|nbsp);?"));
    if (!text.contains(u'&')) {
        return text.toString();
    }
    QString decoded;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = reference.globalMatchView(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        decoded += text.mid(copied, match.capturedStart() - copied);
        const QString name = match.captured(1);
        if (name.startsWith(u'#')) {
            const bool hex = name.size() > 1 && (name.at(1) == u'x' || name.at(1) == u'X');
            const uint code = hex ? name.mid(2).toUInt(nullptr, 16) : name.mid(1).toUInt();
            // Zero, surrogate halves and numbers past the end of Unicode are not characters; each
            // becomes U+FFFD.
            const bool usable = code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
            decoded +=
                usable ? QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1) : QString(QChar(0xFFFD));
        } else if (name == u"amp") {
            decoded += u'&';
        } else if (name == u"lt") {
            decoded += u'<';
        } else if (name == u"gt") {
            decoded += u'>';
        } else if (name == u"quot") {
            decoded += u'"';
        } else if (name == u"apos") {
            decoded += u'\'';
        } else {
            // The pattern leaves nbsp as the last possible name.
            decoded += QChar(0xA0);
        }
        copied = match.capturedEnd();
    }
    decoded += text.mid(copied);
    return decoded;
}

bool namesPrivacyPolicy(const QString &linkText)
{
    // Short texts only: "Privacy", "Privacy policy", "Our privacy notice", "Privacy & cookies";
    // a sentence that mentions privacy is not a policy's link.
    const QString text = collapseWhitespace(linkText).toLower();
    // Both limits apply after collapsing. "Our privacy notice" has two spaces and passes; "Read
    // our full privacy policy here" has five and does not.
    return text.contains(u"privacy") && text.size() <= 40 && text.count(u' ') <= 4;
}

PageFacts scanPage(QStringView html, const QUrl &pageUrl)
{
    PageFacts facts;
    std::optional<QString> base;
    std::optional<QString> manifest;
    std::optional<QString> privacyLink;
    std::optional<QString> privacyAnchor;
    std::optional<QString> themeColorForAnyMedia;
    std::optional<QString> themeColorForSomeMedia;
    QList<RawLink> iconLinks;
    bool inTitle = false;
    // Keeps a later title, such as one inside an inline SVG, from replacing the page's own.
    bool titleSeen = false;
    std::optional<QString> anchorHref; // the open <a>'s address
    QString anchorText;

    for (const HtmlToken &token : tokenizeHtml(html)) {
        if (token.kind == HtmlToken::Kind::text) {
            if (inTitle) {
                // Plain assignment is enough, as the tokenizer delivers a title's text in one
                // token.
                facts.title = collapseWhitespace(token.text);
            } else if (anchorHref && anchorText.size() < kMaxLinkText) {
                // Tags inside the link do not interrupt this, so "<a><b>Privacy</b> policy</a>"
                // gathers "Privacy policy".
                anchorText += token.text.left(kMaxLinkText);
            }
            continue;
        }
        if (token.kind == HtmlToken::Kind::endTag) {
            if (token.name == u"title") {
                inTitle = false;
            } else if (token.name == u"a" && anchorHref) {
                if (!privacyAnchor && namesPrivacyPolicy(anchorText)) {
                    privacyAnchor = anchorHref;
                }
                // Ends the gathering, so text after the link is not taken for part of it.
                anchorHref.reset();
            }
            continue;
        }
        if (token.name == u"title" && !titleSeen) {
            inTitle = titleSeen = true;
        } else if (token.name == u"base" && !base && token.attribute(u"href")) {
            base = token.attribute(u"href");
        } else if (token.name == u"meta" &&
                   token.attribute(u"name").value_or(QString()).trimmed().toLower() == u"theme-color") {
            // A colour tied to a media query, such as a dark scheme, is kept apart and used when
            // no general one exists.
            auto &slot = token.attribute(u"media") ? themeColorForSomeMedia : themeColorForAnyMedia;
            if (!slot && token.attribute(u"content")) {
                slot = token.attribute(u"content")->trimmed();
            }
        } else if (token.name == u"link" && token.attribute(u"href")) {
            // One tag may play several parts, so the checks below are independent and not an else
            // chain.
            const QStringList rel = relWords(token);
            const QString href = *token.attribute(u"href");
            if (rel.contains(u"manifest") && !manifest) {
                manifest = href;
            }
            if (rel.contains(u"privacy-policy") && !privacyLink) {
                privacyLink = href;
            }
            const bool isIcon = rel.contains(u"icon") || rel.contains(u"apple-touch-icon") ||
                                rel.contains(u"apple-touch-icon-precomposed");
            if (isIcon && iconLinks.size() < kMaxIcons) {
                iconLinks.append({rel, href, token.attribute(u"sizes").value_or(QString()),
                                  token.attribute(u"type").value_or(QString()).trimmed().toLower()});
            }
        } else if (token.name == u"a") {
            // A new link replaces one left unclosed, whose text is then not judged. An anchor
            // without an address stops the gathering.
            anchorHref = token.attribute(u"href");
            anchorText.clear();
            if (anchorHref && relWords(token).contains(u"privacy-policy") && !privacyLink) {
                privacyLink = anchorHref;
            }
        }
    }

    // The base may itself be relative to the page. One that gives no usable address is ignored in
    // favour of the page's.
    const QUrl baseUrl = base ? webAddress(pageUrl, *base).value_or(pageUrl) : pageUrl;
    facts.themeColor = themeColorForAnyMedia.value_or(themeColorForSomeMedia.value_or(QString()));
    if (manifest) {
        facts.manifest = webAddress(baseUrl, *manifest);
    }
    // A declared policy comes first; the link found by its text is tried if the declared one is
    // absent or does not resolve.
    for (const std::optional<QString> &privacy : {privacyLink, privacyAnchor}) {
        if (privacy && !facts.privacyPolicy) {
            facts.privacyPolicy = webAddress(baseUrl, *privacy);
        }
    }
    for (const RawLink &link : iconLinks) {
        if (const std::optional<QUrl> url = webAddress(baseUrl, link.href)) {
            // Touch icons carry no "sizes" by custom; they are 180 pixels unless said otherwise.
            const bool touchIcon = !link.rel.contains(u"icon");
            const int size = largestDeclaredSize(link.sizes);
            facts.icons.append({*url, link.type, size == 0 && touchIcon ? 180 : size, {}});
        }
    }
    return facts;
}

} // namespace siteshell::tool
