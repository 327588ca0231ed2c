#pragma once
// A flat Material-style text button, drawn in the theme's text-button colours unless given its own.

#include <QColor>
#include <QMargins>
#include <QPushButton>

#include <optional>

namespace siteshell::platform {

class TextButton : public QPushButton {
    Q_OBJECT
public:
    explicit TextButton(const QString &text, QWidget *parent = nullptr);

    /// Colours of this button alone, in place of the theme's.
    void setColors(QColor foreground, QColor background);
    /// Inner space around the text, and fully rounded ends instead of the default corners.
    void setShape(QMargins padding, bool stadium);

    QColor foregroundColor() const;
    QColor backgroundColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QColor> _foreground;
    std::optional<QColor> _background;
    QMargins _padding{12, 8, 12, 8};
    bool _stadium = false;
};

} // namespace siteshell::platform
