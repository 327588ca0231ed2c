// The notice that a page has taken the whole screen.

#include "platform/web_view/full_screen_notice.h"

#include "platform/ui/host_text.h"
#include "platform/ui/theme.h"

#include <QFontMetrics>
#include <QTimer>

namespace siteshell::platform {
namespace {

constexpr int kMaxWidth = 560;
constexpr int kPadding = 16;

} // namespace

FullScreenNotice::FullScreenNotice(QWidget *parent) : QLabel(parent), _timer(new QTimer(this))
{
    setObjectName(QStringLiteral("fullScreenNotice"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::PlainText);
    setStyleSheet(u"QLabel#fullScreenNotice { background: " + colors::styleSheetColor(colors::darkBar) +
                  u"; color: white; border-radius: 8px; padding: " + QString::number(kPadding) + u"px; }");
    _timer->setSingleShot(true);
    _timer->setInterval(kShownMs);
    connect(_timer, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void FullScreenNotice::showFor(const QUrl &origin)
{
    const QString host = hostText(origin);
    // A long host keeps its end, which names the site that owns it.
    ensurePolished(); // the style sheet's font is the one the host is measured in
    const QString shownHost =
        elidedHost(host, fontMetrics(), kMaxWidth - 2 * kPadding - fontMetrics().averageCharWidth());
    setText(shownHost + u" is now full screen\n" + QString::fromUtf16(kHowToLeave));
    setToolTip(host);
    setAccessibleName(host + u" is now full screen. " + QString::fromUtf16(kHowToLeave));
    place();
    show();
    raise();
    _timer->start();
}

void FullScreenNotice::place()
{
    if (!parentWidget()) {
        return;
    }
    // In the middle of the view, where the questions that stack from the window's top (a page may
    // ask one just as it goes full screen) do not reach it.
    const QSize size = sizeHint().boundedTo(QSize(kMaxWidth, parentWidget()->height()));
    setGeometry((parentWidget()->width() - size.width()) / 2, (parentWidget()->height() - size.height()) / 2,
                size.width(), size.height());
}

} // namespace siteshell::platform
