#include "svg_check.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace siteshell::tool {
namespace {

constexpr qsizetype kShownLength = 60;

/// Outside text fit for a one-line message: cut short, invisible characters written out.
QString shown(QStringView text)
{
    QString result;
    for (const QChar c : text.left(kShownLength)) {
        const QChar::Category category = c.category();
        result += category == QChar::Other_Control || category == QChar::Other_Format
                      ? QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'))
                      : QString(c);
    }
    return text.size() > kShownLength ? QString(result + u"...") : result;
}

/// A raster image written into the address itself; an SVG there could hold references of its own.
bool isRasterDataAddress(QStringView reference)
{
    if (!reference.startsWith(u"data:", Qt::CaseInsensitive)) {
        return false;
    }
    const QStringView rest = reference.mid(5);
    qsizetype end = 0;
    while (end < rest.size() && rest.at(end) != u';' && rest.at(end) != u',') {
        ++end;
    }
    const QString type = rest.left(end).trimmed().toString().toLower();
    return type == u"image/png" || type == u"image/jpeg" || type == u"image/gif" || type == u"image/webp";
}

/// An empty reference names the image itself, and a fragment a part of it.
bool isInsideReference(QStringView reference)
{
    const QStringView trimmed = reference.trimmed();
    return trimmed.isEmpty() || trimmed.startsWith(u'#') || isRasterDataAddress(trimmed);
}

/// The first outside reference in CSS (a style sheet or a presentation attribute's value).
/// `styleSheet`: CSS proper, where an escape (u\72l) could spell a function so that no search finds it.
std::optional<QString> cssOutsideReference(QStringView css, bool styleSheet)
{
    if (styleSheet && css.contains(u'\\')) {
        return QStringLiteral("an escaped character in CSS, which can hide a reference");
    }
    // The functions that take an address; the look-behind keeps "background-image(" from matching "image(".
    static const QRegularExpression reference(
        QStringLiteral("@import|(?<![\\w-])(url|src|image|image-set|-webkit-image-set|cross-fade|element)\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    for (const QRegularExpressionMatch &match : reference.globalMatchView(css)) {
        if (match.capturedView(1).isEmpty()) {
            return QStringLiteral("@import");
        }
        const QString function = match.captured(1).toLower();
        if (function != u"url") {
            return function + u"(...)";
        }
        qsizetype at = match.capturedEnd(0);
        while (at < css.size() && css.at(at).isSpace()) {
            ++at;
        }
        QStringView argument;
        if (at < css.size() && (css.at(at) == u'"' || css.at(at) == u'\'')) {
            const qsizetype end = css.indexOf(css.at(at), at + 1);
            argument = css.mid(at + 1, end < 0 ? -1 : end - at - 1);
        } else {
            const qsizetype end = css.indexOf(u')', at);
            argument = css.mid(at, end < 0 ? -1 : end - at);
        }
        if (!isInsideReference(argument)) {
            return u"url(" + shown(argument.trimmed()) + u')';
        }
    }
    return std::nullopt;
}

bool isNamed(QStringView name, QStringView expected)
{
    return name.compare(expected, Qt::CaseInsensitive) == 0;
}

} // namespace

std::optional<QString> svgOutsideReference(const QByteArray &svg)
{
    QXmlStreamReader xml(svg);
    int inStyle = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        const QString line = QStringLiteral(" (line %1)").arg(xml.lineNumber());
        switch (token) {
        case QXmlStreamReader::DTD:
            // Entities may name files or addresses, and renderers differ in whether they load them.
            // The W3C's own SVG declaration, as drawing programs write it, declares none here and is
            // never fetched.
            if (xml.text().contains(u'[') || !xml.dtdPublicId().startsWith(u"-//W3C//DTD SVG ")) {
                return u"a document type declaration " + shown(xml.text()) + u", whose entities can pull in files" +
                       line;
            }
            break;
        case QXmlStreamReader::EntityReference: return u"the entity &" + xml.name() + u';' + line;
        case QXmlStreamReader::ProcessingInstruction:
            if (isNamed(xml.processingInstructionTarget(), u"xml-stylesheet")) {
                return u"a style sheet instruction <?xml-stylesheet " + shown(xml.processingInstructionData()) + u"?>" +
                       line;
            }
            break;
        case QXmlStreamReader::StartElement: {
            const QString element = xml.qualifiedName().toString();
            if (isNamed(xml.name(), u"foreignObject")) {
                return u'<' + element + u">, which can show HTML and what that loads" + line;
            }
            if (isNamed(xml.name(), u"style")) {
                ++inStyle;
            }
            for (const QXmlStreamAttribute &attribute : xml.attributes()) {
                const QStringView name = attribute.name();
                const QStringView value = attribute.value();
                const QString written =
                    u'<' + element + u' ' + attribute.qualifiedName() + u"=\"" + shown(value) + u"\">" + line;
                if (isNamed(name, u"href") || isNamed(name, u"src")) {
                    if (!isInsideReference(value)) {
                        return written;
                    }
                } else if (isNamed(name, u"attributeName")) {
                    // An animation can set a reference that the element does not hold itself.
                    if (value.endsWith(u"href", Qt::CaseInsensitive)) {
                        return u"an animation of a reference: " + written;
                    }
                } else if (const std::optional<QString> css = cssOutsideReference(value, isNamed(name, u"style"))) {
                    return *css + u" in " + written;
                }
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (isNamed(xml.name(), u"style") && inStyle > 0) {
                --inStyle;
            }
            break;
        case QXmlStreamReader::Characters:
            if (inStyle > 0) {
                if (const std::optional<QString> css = cssOutsideReference(xml.text(), true)) {
                    return *css + u" in a <style>" + line;
                }
            }
            break;
        default: break;
        }
    }
    if (xml.hasError()) {
        return u"the image does not read as XML: " + xml.errorString() +
               QStringLiteral(" (line %1)").arg(xml.lineNumber());
    }
    return std::nullopt;
}

} // namespace siteshell::tool
