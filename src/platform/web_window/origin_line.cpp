/*
 * Turns a page's address into what the user reads about it: host text, lock or crossed lock, and a
 * way out to the browser. The constructor creates the widgets once, and setUrl() then derives
 * their text and visibility together from one address, so they cannot disagree. The address is
 * also stored, because the button's click handler reads it when clicked and so opens the one that
 * was set last.
 */
#include "platform/web_window/origin_line.h"

#include "platform/async/detached.h"
#include "platform/plugins/active_implementation.h"
#include "platform/ui/elided_label.h"
#include "platform/ui/host_text.h"
#include "platform/ui/material_icons.h"
#include "platform/ui/theme.h"
#include "platform/url_launcher/url_launcher.h"

#include <QHBoxLayout>

namespace siteshell::platform {
namespace {

constexpr int kLineHeight = 32;

// Takes the address by value: the coroutine's own copy stays valid across the await, even if
// setUrl() replaces the stored address meanwhile.
QCoro::Task<> openInTheBrowser(QUrl url)
{
    co_await ActiveImplementation<UrlLauncher>::get().launchUrl(url, LaunchMode::externalApplication);
}

} // namespace

OriginLine::OriginLine(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("originLine"));
    setFixedHeight(kLineHeight);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"#originLine { background: " + colors::styleSheetColor(colors::lightBar) +
                  u"; border-bottom: 1px solid " + colors::styleSheetColor(colors::outline) + u"; }");
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 0, 0);
    row->setSpacing(6);
    const QColor iconColor = QColor::fromRgba(colors::icon);
    _secure = new IconLabel(MaterialIcon::lock, 16, iconColor);
    _secure->setObjectName(QStringLiteral("originSecure"));
    _notSecure = new IconLabel(MaterialIcon::no_encryption, 16, QColor::fromRgba(colors::error));
    _notSecure->setObjectName(QStringLiteral("originNotSecure"));
    // A host too long for the line gives way at its start: its end says whose page this is.
    _host = new ElidedLabel(QString(), Qt::AlignLeft);
    _host->setElision(ElidedLabel::Elision::hostStart);
    // As wide as the host when there is room (also for a window that takes its size from the
    // line), as narrow as the window when there is not.
    _host->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    _host->setObjectName(QStringLiteral("originHost"));
    _host->setTextFormat(Qt::PlainText);
    // Read only, but reachable with Tab, so that a screen reader can read it out.
    _host->setFocusPolicy(Qt::TabFocus);
    _host->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    _openInBrowser = new IconButton(MaterialIcon::open_in_new, iconColor);
    _openInBrowser->setObjectName(QStringLiteral("originOpenInBrowser"));
    _openInBrowser->setFixedSize(kLineHeight, kLineHeight);
    _openInBrowser->setAccessibleName(QStringLiteral("Open in browser"));
    _openInBrowser->setToolTip(QStringLiteral("Open in browser"));
    row->addWidget(_secure);
    row->addWidget(_notSecure);
    row->addWidget(_host, 1);
    row->addWidget(_openInBrowser);
    connect(_openInBrowser, &IconButton::clicked, this, [this] {
        // The scheme is tested here as well as in setUrl(), which hides the button for other
        // addresses, so a click triggered from code cannot launch one of those either.
        if (_url.scheme() == u"http" || _url.scheme() == u"https") {
            startDetached(openInTheBrowser(_url));
        }
    });
    // Comes last, as setUrl() uses the widgets made above. The empty address hides both icons and
    // the button until a page has an address.
    setUrl({});
}

QString OriginLine::originText(const QUrl &url)
{
    const QString host = hostText(url);
    if (!host.isEmpty()) {
        return host;
    }
    // An address without a host still gets a name: about:blank gives "about:". The empty address
    // gives no text, rather than a lone colon.
    return url.isEmpty() ? QString() : url.scheme() + u':';
}

void OriginLine::setUrl(const QUrl &url)
{
    _url = url;
    // The icons need this as well as isSecure(), which also accepts wss: a wss address shows
    // neither icon.
    const bool web = url.scheme() == u"http" || url.scheme() == u"https";
    const bool secure = isSecure(url);
    const QString origin = originText(url);
    _host->setFullText(origin);
    _host->setToolTip(origin);
    _secure->setVisible(web && secure);
    _notSecure->setVisible(web && !secure);
    _openInBrowser->setVisible(web);
    const QString connection = !web     ? QString()
                               : secure ? QStringLiteral(", secure connection")
                                        : QStringLiteral(", not secure");
    _host->setAccessibleName(u"Page of " + origin + connection);
}

QString OriginLine::text() const
{
    return _host->text();
}

} // namespace siteshell::platform
