#pragma once
// A one-line label of the widget kit that shortens its text with an ellipsis when it does not fit.

#include <QLabel>
#include <QString>

namespace siteshell::platform {

/// A one-line label that ends its text with an ellipsis when it does not fit, or, for a host,
/// starts it with one (see setElision).
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    enum class Elision {
        /// The end gives way ("A long tit…"): for titles and names.
        end,
        /// The start gives way, whole labels first ("…verify-session.evil.example"): for a host,
        /// whose end says whose it is.
        hostStart,
    };

    ElidedLabel(QString text, Qt::Alignment alignment);

    void setFullText(const QString &text);
    const QString &fullText() const { return _full; }

    void setElision(Elision elision);

    /// As wide as the full text would like; as narrow as anything when room is short.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showFitting();

    QString _full;
    Elision _elision = Elision::end;
};

} // namespace siteshell::platform
