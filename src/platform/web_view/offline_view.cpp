/*
 * Covers a page's widget with an explanation when the page cannot be reached, and keeps asking the
 * owner to load it again. Reporting a problem fills the labels, lays the view over its parent and
 * may start a single-shot timer. The timer, the button and the system's network signal all lead to
 * one function, which emits the stored address for the owner to load. A flag raised there holds
 * back further requests until the owner reports how the attempt ended.
 */
#include "platform/web_view/offline_view.h"

#include "platform/ui/label_style.h"
#include "platform/ui/text_button.h"
#include "platform/ui/theme.h"
#include "platform/web_view/web_uri.h"

#include <QEvent>
#include <QLabel>
#include <QNetworkInformation>
#include <QTimer>
#include <QVBoxLayout>

namespace siteshell::platform {

OfflineView::OfflineView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("offlineView"));
    hide();
    // The parent is used without a check, so it must not be null. Its resize events are what keep
    // this view the same size as it.
    parent->installEventFilter(this);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(colors::offlineBackground));
    setPalette(palette);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(12);
    // Spare height is split 2 to 3 between this stretch and the last one, so the text sits a
    // little above the middle: of 500 spare pixels, 200 go above and 300 below.
    column->addStretch(2);
    _siteName = makeLabel(QString(), 22, QColor::fromRgba(colors::offlineText), QFont::DemiBold);
    _siteName->setObjectName(QStringLiteral("offlineSiteName"));
    _sentence = makeLabel(QString(), 16, QColor::fromRgba(colors::offlineText));
    _sentence->setObjectName(QStringLiteral("offlineSentence"));
    _address = makeLabel(QString(), 13, QColor::fromRgba(colors::offlineSecondaryText));
    _address->setObjectName(QStringLiteral("offlineAddress"));
    auto *hint = makeLabel(QStringLiteral("The page is tried again by itself as soon as the site answers."), 13,
                           QColor::fromRgba(colors::offlineSecondaryText));
    for (QLabel *label : {_siteName, _sentence, _address, hint}) {
        label->setAlignment(Qt::AlignHCenter);
        label->setWordWrap(true);
        // Titles and addresses are shown literally, even when they contain characters that look
        // like markup.
        label->setTextFormat(Qt::PlainText);
        column->addWidget(label);
    }
    _tryAgain = new TextButton(QStringLiteral("Try again"));
    _tryAgain->setObjectName(QStringLiteral("offlineTryAgain"));
    _tryAgain->setShape(QMargins(20, 10, 20, 10), /*stadium=*/true);
    // Colours the button, so it has to come after the button is created.
    setAccentColor(QColor::fromRgba(colors::accent));
    column->addSpacing(8);
    column->addWidget(_tryAgain, 0, Qt::AlignHCenter);
    column->addStretch(3);

    _retryTimer = new QTimer(this);
    _retryTimer->setSingleShot(true);
    connect(_retryTimer, &QTimer::timeout, this, &OfflineView::askForThePageAgain);
    connect(_tryAgain, &QPushButton::clicked, this, [this] {
        // A click starts the pauses over, so a failure after it is followed by the shortest pause
        // again.
        _retries.reset();
        askForThePageAgain();
    });
}

void OfflineView::showProblem(const QString &title, const QString &sentence, const QUrl &url, bool retryByItself)
{
    // A new problem also ends the attempt that led to it. With the flag still set, the timer
    // started below would fire and be turned away.
    _attemptInFlight = false;
    _url = url;
    _siteName->setText(title);
    _sentence->setText(sentence);
    _address->setText(addressText(url));
    setGeometry(parentWidget()->rect());
    show();
    raise();
    _retryTimer->stop();
    if (retryByItself) {
        _retryTimer->start(_retries.nextPauseMs());
        watchReachability();
    }
}

void OfflineView::pageLoaded()
{
    hide();
    _retryTimer->stop();
    _retries.reset();
    _url.reset();
    _attemptInFlight = false;
}

std::optional<QUrl> OfflineView::unreachableUrl() const
{
    // `isHidden()` tells whether the view itself was hidden, so the address is still given while
    // the whole window is out of sight.
    return isHidden() ? std::nullopt : _url;
}

void OfflineView::setAccentColor(const QColor &color)
{
    _tryAgain->setColors(Qt::white, color);
}

QString OfflineView::sentence() const
{
    return _sentence->text();
}

bool OfflineView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void OfflineView::askForThePageAgain()
{
    if (isHidden() || !_url || _attemptInFlight) {
        return;
    }
    // A click or the network's return can come before the pause is over; the rest of that pause is
    // dropped.
    _retryTimer->stop();
    // Set before the signal: a directly connected owner may report the outcome during the emit,
    // and setting the flag afterwards would undo that report.
    _attemptInFlight = true;
    Q_EMIT tryAgain(*_url);
}

// Does its work on the first call only. The flag is set even when no backend can be loaded, so
// loading is not tried again and the pauses alone drive the retries.
void OfflineView::watchReachability()
{
    // Where the system tells when the network comes back, the page is tried at once then.
    if (std::exchange(_watchingReachability, true) ||
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        return;
    }
    connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability reachability) {
                if (reachability == QNetworkInformation::Reachability::Online) {
                    askForThePageAgain();
                }
            });
}

} // namespace siteshell::platform
