/*
 * Builds a centred column of site name, sentence, address, fixed hint and button that stands where
 * the page would be. The owner fills in the texts through setProblem() and reacts to
 * tryAgainPressed(); the view itself loads nothing.
 */
#include "features/webview/presentation/offline_view.h"

#include "platform/ui/text_button.h"
#include "platform/ui/text_label.h"

#include <QLabel>
#include <QVBoxLayout>

namespace siteshell {

OfflineView::OfflineView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("offlineView"));
    // The view paints its own background, since a plain child widget would otherwise let what lies
    // behind it show.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xFFFAFAFA));
    setPalette(palette);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(12);
    // The stretches of 2 above and 3 below put the column a little over the middle: of 100 spare
    // pixels, 40 go above and 60 below.
    column->addStretch(2);
    _siteName = platform::makeLabel(QString(), 22, QColor(0xFF1B1B1B), QFont::DemiBold);
    _siteName->setObjectName(QStringLiteral("offlineSiteName"));
    _sentence = platform::makeLabel(QString(), 16, QColor(0xFF1B1B1B));
    _sentence->setObjectName(QStringLiteral("offlineSentence"));
    _address = platform::makeLabel(QString(), 13, QColor(0xFF6B6B6B));
    _address->setObjectName(QStringLiteral("offlineAddress"));
    auto *hint = platform::makeLabel(QStringLiteral("The page is tried again by itself as soon as the site answers."), 13,
                                     QColor(0xFF6B6B6B));
    // Plain text keeps markup characters in a name or address from being rendered, and wrapping
    // lets long texts fit a narrow window.
    for (QLabel *label : {_siteName, _sentence, _address, hint}) {
        label->setAlignment(Qt::AlignHCenter);
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        column->addWidget(label);
    }
    _tryAgain = new platform::TextButton(QStringLiteral("Try again"));
    _tryAgain->setObjectName(QStringLiteral("offlineTryAgain"));
    _tryAgain->setShape(QMargins(20, 10, 20, 10), /*stadium=*/true);
    // A starting colour, used until the owner calls setAccentColor().
    setAccentColor(QColor(0xFF0D8E6A));
    connect(_tryAgain, &QPushButton::clicked, this, &OfflineView::tryAgainPressed);
    column->addSpacing(8);
    column->addWidget(_tryAgain, 0, Qt::AlignHCenter);
    column->addStretch(3);
}

void OfflineView::setProblem(const QString &siteName, const QString &sentence, const QString &address)
{
    _siteName->setText(siteName);
    _sentence->setText(sentence);
    _address->setText(address);
}

void OfflineView::setAccentColor(const QColor &color)
{
    _tryAgain->setColors(Qt::white, color);
}

QString OfflineView::sentence() const
{
    return _sentence->text();
}

} // namespace siteshell
