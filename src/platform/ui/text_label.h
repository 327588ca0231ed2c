#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

#include <optional>

namespace siteshell::platform {

/// A label at a pixel font size, in `color` (the palette's own when nothing is given).
QLabel *makeLabel(const QString &text, int pixelSize, std::optional<QColor> color, QFont::Weight weight = QFont::Normal);

/// Gives `label` a pixel font size, a weight and, when given, a text colour.
void styleLabel(QLabel *label, int pixelSize, std::optional<QColor> color, QFont::Weight weight = QFont::Normal);

/// A one-line label that ends its text with an ellipsis when it does not fit.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    ElidedLabel(QString text, Qt::Alignment alignment);

    void setFullText(const QString &text);
    const QString &fullText() const { return _full; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString _full;
};

} // namespace siteshell::platform
