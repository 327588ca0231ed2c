#pragma once
// Material Icons by name, from the icon font compiled into the program (loaded at first use).

#include <QAbstractButton>
#include <QColor>
#include <QFont>

class QPainter;

namespace siteshell::platform {

/// The icons the program draws, by their Material Icons names and code points. The font has no
/// outlined or rounded variants: email_outlined, phone_outlined, share_outlined and apps_rounded
/// use the regular email, phone, share and apps icons.
enum class MaterialIcon : char16_t {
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
    email_outlined = email,
    phone_outlined = phone,
    share_outlined = share,
    apps_rounded = apps,
};

/// The icon font at a pixel size.
QFont materialIconFont(int pixelSize);

/// Draws `icon` centred in `area` at `pixelSize` in `color`.
void drawMaterialIcon(QPainter &painter, const QRectF &area, MaterialIcon icon, int pixelSize, const QColor &color);

/// A standard icon button: 48 by 48 with a 24-pixel icon, a round hover and press highlight.
class IconButton : public QAbstractButton {
    Q_OBJECT
public:
    IconButton(MaterialIcon icon, QColor color, QWidget *parent = nullptr);

    MaterialIcon materialIcon() const { return _icon; }
    QColor iconColor() const { return _color; }
    void setIconColor(QColor color);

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
    MaterialIcon materialIcon() const { return _icon; }
    QSize sizeHint() const override { return {_pixelSize, _pixelSize}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MaterialIcon _icon;
    int _pixelSize;
    QColor _color;
};

} // namespace siteshell::platform
