#pragma once
// Shown in place of the page when the site cannot be reached: the site's name, what happened,
// the address and "Try again". It is no page: it leaves the history and analytics alone.

#include <QColor>
#include <QWidget>

class QLabel;

namespace siteshell::platform {
class TextButton;
}

namespace siteshell {

class OfflineView : public QWidget {
    Q_OBJECT
public:
    explicit OfflineView(QWidget *parent = nullptr);

    /// Fills the view for `address`, which could not be loaded for `sentence`.
    void setProblem(const QString &siteName, const QString &sentence, const QString &address);
    /// The colour of the "Try again" button (the chrome's colour).
    void setAccentColor(const QColor &color);

    QString sentence() const;

Q_SIGNALS:
    void tryAgainPressed();

private:
    QLabel *_siteName;
    QLabel *_sentence;
    QLabel *_address;
    platform::TextButton *_tryAgain;
};

} // namespace siteshell
