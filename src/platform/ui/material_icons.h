#pragma once
// Material Icons by name, from the icon fonts compiled into the program (loaded at first use).

#include <QAbstractButton>
#include <QColor>
#include <QRawFont>

class QPainter;

namespace siteshell::platform {

/// The style of an icon: which of the icon fonts draws it (all share the code points).
enum class MaterialIconStyle : char32_t { filled = 0, outlined = 1, round = 2 };

/// The icons the program draws, by their Material Icons names: a code point, and above it the
/// style. Where the outlined or round font is not compiled in, the filled icon stands in.
enum class MaterialIcon : char32_t {
    menu = 0xe5d2,
    arrow_back = 0xe5c4,
    arrow_forward = 0xe5c8,
    more_vert = 0xe5d4,
    update = 0xe923,
    content_copy = 0xe14d,
    share = 0xe80d,
    open_in_browser = 0xe89d,
    close = 0xe5cd,
    link = 0xe157,
    email = 0xe0be,
    phone = 0xe0cd,
    apps = 0xe5c3,
    keyboard_arrow_up = 0xe316,
    keyboard_arrow_down = 0xe313,
    lock = 0xe897,
    no_encryption = 0xe641,
    open_in_new = 0xe89e,
    email_outlined = 0x1'0000 | email,
    phone_outlined = 0x1'0000 | phone,
    share_outlined = 0x1'0000 | share,
    apps_rounded = 0x2'0000 | apps,
};

constexpr char16_t codePoint(MaterialIcon icon)
{
    return char16_t(char32_t(icon) & 0xFFFF);
}

constexpr MaterialIconStyle styleOf(MaterialIcon icon)
{
    return MaterialIconStyle(char32_t(icon) >> 16);
}

/// The icon font of `style` at a pixel size; the filled font when that style is not compiled in.
QRawFont materialIconFont(int pixelSize, MaterialIconStyle style = MaterialIconStyle::filled);

/// Whether the font of `style` is compiled in and loads.
bool hasMaterialIconStyle(MaterialIconStyle style);

/// Draws `icon` centred in `area` at `pixelSize` in `color`.
void drawMaterialIcon(QPainter &painter, const QRectF &area, MaterialIcon icon, int pixelSize, const QColor &color);

/// A standard icon button: 48 by 48 with a 24-pixel icon, a round hover and press highlight.
class IconButton : public QAbstractButton {
    Q_OBJECT
public:
    IconButton(MaterialIcon icon, QColor color, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MaterialIcon _icon;
    QColor _color;
};

/// A Material icon as a plain widget of a fixed size.
class IconLabel : public QWidget {
    Q_OBJECT
public:
    IconLabel(MaterialIcon icon, int pixelSize, QColor color, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {_pixelSize, _pixelSize}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MaterialIcon _icon;
    int _pixelSize;
    QColor _color;
};

} // namespace siteshell::platform
