#include "platform/ui/material_icons.h"

#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QResource>

#include <array>
#include <optional>

namespace siteshell::platform {

namespace {

/// The font in `resource` at `pixelSize`; invalid when it is not compiled in or does not load.
/// The font is read where it lies in the program's image, not copied, and not registered with the
/// system's font database: that would read every glyph of it to learn what it covers, while an
/// icon needs its character map and one glyph.
QRawFont rawFontFrom(const QString &resource, int pixelSize)
{
    const QResource font(resource);
    if (!font.isValid()) {
        return {};
    }
    const QByteArray data = font.compressionAlgorithm() == QResource::NoCompression
                                ? QByteArray::fromRawData(reinterpret_cast<const char *>(font.data()), font.size())
                                : font.uncompressedData();
    return QRawFont(data, pixelSize);
}

QString resourceOf(MaterialIconStyle style)
{
    switch (style) {
    case MaterialIconStyle::outlined: return QStringLiteral(":/fonts/MaterialIcons-Outlined.ttf");
    case MaterialIconStyle::round: return QStringLiteral(":/fonts/MaterialIcons-Round.ttf");
    case MaterialIconStyle::filled: break;
    }
    return QStringLiteral(":/fonts/MaterialIcons-Regular.ttf");
}

/// Each font is loaded at its first use, once; its other sizes share the loaded font.
const QRawFont &loadedFont(MaterialIconStyle style)
{
    static std::array<std::optional<QRawFont>, 3> fonts;
    std::optional<QRawFont> &font = fonts.at(std::size_t(style));
    if (!font) {
        font = rawFontFrom(resourceOf(style), 24);
    }
    return *font;
}

} // namespace

bool hasMaterialIconStyle(MaterialIconStyle style)
{
    return loadedFont(style).isValid();
}

QRawFont materialIconFont(int pixelSize, MaterialIconStyle style)
{
    if (!hasMaterialIconStyle(style)) {
        style = MaterialIconStyle::filled;
    }
    static QHash<std::pair<int, int>, QRawFont> sized;
    const std::pair key(int(style), pixelSize);
    auto found = sized.find(key);
    if (found == sized.end()) {
        QRawFont font = loadedFont(style);
        font.setPixelSize(pixelSize);
        found = sized.insert(key, font);
    }
    return *found;
}

void drawMaterialIcon(QPainter &painter, const QRectF &area, MaterialIcon icon, int pixelSize, const QColor &color)
{
    const QRawFont font = materialIconFont(pixelSize, styleOf(icon));
    const QList<quint32> glyphs = font.glyphIndexesForString(QString(QChar(codePoint(icon))));
    if (glyphs.isEmpty()) {
        return;
    }
    const qreal width = font.advancesForGlyphIndexes(glyphs).first().x();
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions({QPointF(0, 0)});
    // Centred as a line of text is: the advance across, ascent and descent down.
    const QPointF baseline(area.center().x() - width / 2,
                           area.center().y() - (font.ascent() + font.descent()) / 2 + font.ascent());
    painter.save();
    painter.setPen(color);
    painter.drawGlyphRun(baseline, run);
    painter.restore();
}

IconButton::IconButton(MaterialIcon icon, QColor color, QWidget *parent)
    : QAbstractButton(parent), _icon(icon), _color(color)
{
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab; a click leaves the keyboard where it was (with the page).
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(48, 48);
    setAttribute(Qt::WA_Hover);
}

void IconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown() || underMouse()) {
        QColor highlight = _color;
        highlight.setAlphaF(isDown() ? 0.12F : 0.08F);
        painter.setPen(Qt::NoPen);
        painter.setBrush(highlight);
        painter.drawEllipse(QRectF(rect()).adjusted(4, 4, -4, -4));
    }
    drawMaterialIcon(painter, rect(), _icon, 24, _color);
    if (hasFocus()) {
        // The ring takes the icon's colour, which is chosen to stand out from what lies behind it.
        painter.setPen(QPen(_color, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(rect()).adjusted(3, 3, -3, -3));
    }
}

IconLabel::IconLabel(MaterialIcon icon, int pixelSize, QColor color, QWidget *parent)
    : QWidget(parent), _icon(icon), _pixelSize(pixelSize), _color(color)
{
    setFixedSize(pixelSize, pixelSize);
}

void IconLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawMaterialIcon(painter, rect(), _icon, _pixelSize, _color);
}

} // namespace siteshell::platform
