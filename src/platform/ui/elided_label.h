#pragma once
// A one-line label of the widget kit that ends its text with an ellipsis when it does not fit.

#include <QLabel>
#include <QString>

namespace siteshell::platform {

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
