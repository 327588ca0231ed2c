#include "platform/ui/material_icons.h"

#include <QFontDatabase>
#include <QPainter>

namespace siteshell::platform {

namespace {

/// The family of the font in `resource`, loaded once; empty when it is not there or does not load.
QString loadedFamily(const QString &resource)
{
    const int id = QFontDatabase::addApplicationFont(resource);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

/// Each font is loaded on first use rather than at start-up.
const QString &familyOf(MaterialIconStyle style)
{
    static const QString filled = [] {
        const QString family = loadedFamily(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
        return family.isEmpty() ? QStringLiteral("Material Icons") : family;
    }();
    switch (style) {
    case MaterialIconStyle::outlined: {
        static const QString outlined = loadedFamily(QStringLiteral(":/fonts/MaterialIcons-Outlined.ttf"));
        return outlined.isEmpty() ? filled : outlined;
    }
    case MaterialIconStyle::round: {
        static const QString round = loadedFamily(QStringLiteral(":/fonts/MaterialIcons-Round.ttf"));
        return round.isEmpty() ? filled : round;
    }
    case MaterialIconStyle::filled: break;
    }
    return filled;
}

} // namespace

bool hasMaterialIconStyle(MaterialIconStyle style)
{
    return style == MaterialIconStyle::filled || familyOf(style) != familyOf(MaterialIconStyle::filled);
}

QFont materialIconFont(int pixelSize, MaterialIconStyle style)
{
    QFont font(familyOf(style));
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

void drawMaterialIcon(QPainter &painter, const QRectF &area, MaterialIcon icon, int pixelSize, const QColor &color)
{
    painter.save();
    painter.setFont(materialIconFont(pixelSize, styleOf(icon)));
    painter.setPen(color);
    painter.drawText(area, Qt::AlignCenter, QString(QChar(codePoint(icon))));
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
