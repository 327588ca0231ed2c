#include "features/privacy_policy_screen/presentation/privacy_consent_banner.h"

#include "core/link_actions.h"
#include "features/privacy_policy_screen/domain/cubit/privacy_policy_cubit_cubit.h"
#include "platform/async/detached.h"
#include "platform/state/state_holder_scope.h"
#include "platform/ui/linked_paragraph.h"
#include "platform/ui/text_button.h"
#include "platform/ui/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace siteshell {

PrivacyConsentBanner::PrivacyConsentBanner(QWidget *area)
    : PointerInterceptor(area), _cubit(platform::lookUpStateHolder<PrivacyPolicyCubitCubit>(area))
{
    setObjectName(QStringLiteral("privacyConsentBanner"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);

    // The link stands on the message's line, light blue and underlined, with 2 pixels either side;
    // the link is reached with Tab and followed with Enter, as with the mouse.
    _message = new platform::LinkedParagraph(QString::fromUtf16(kMessage), QStringLiteral("Privacy Policy"),
                                             QStringLiteral("policy"), QColor::fromRgba(platform::colors::linkOnDark));
    _message->setObjectName(QStringLiteral("privacyConsentMessage"));
    QPalette palette = _message->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    _message->setPalette(palette);
    QFont font = _message->font();
    font.setPixelSize(14);
    font.setWeight(QFont::Medium);
    _message->setFont(font);
    connect(_message, &QLabel::linkActivated, this, &PrivacyConsentBanner::openPolicy);
    row->addWidget(_message, 1);

    _accept = new platform::TextButton(QStringLiteral("Accept"));
    _accept->setObjectName(QStringLiteral("privacyConsentAccept"));
    _accept->setColors(Qt::white, QColor::fromRgba(platform::colors::accent));
    _accept->setShape(QMargins(16, 10, 16, 10), /*stadium=*/true);
    _accept->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(_accept, &QPushButton::clicked, this, [this] {
        // Not awaited: the banner goes once the holder has stored the answer and says so.
        platform::startDetached(_cubit->acceptPrivacyPolicy());
    });
    row->addWidget(_accept, 0, Qt::AlignVCenter);

    connect(_cubit.get(), &platform::StateHolderBase::stateChanged, this, &PrivacyConsentBanner::redraw);
    area->installEventFilter(this);
    redraw();
}

void PrivacyConsentBanner::redraw()
{
    const bool asking = std::holds_alternative<PrivacyPolicyCubitNotAccepted>(_cubit->state());
    setVisible(asking);
    if (asking) {
        place();
        raise();
    }
}

void PrivacyConsentBanner::place()
{
    const QRect area = parentWidget()->rect();
    const int width = qMin(kMaxWidth, area.width() - 2 * kMargin);
    const int height = layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : sizeHint().height();
    setGeometry((area.width() - width) / 2, area.height() - kMargin - height, width, height);
}

bool PrivacyConsentBanner::eventFilter(QObject *watched, QEvent *event)
{
    // Also while the window is not shown yet: it gets its first size (or a remembered one) then,
    // and the box must already follow it at the first frame.
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Show) &&
        !isHidden()) {
        place();
    }
    return PointerInterceptor::eventFilter(watched, event);
}

void PrivacyConsentBanner::openPolicy()
{
    const auto *state = std::get_if<PrivacyPolicyCubitNotAccepted>(&_cubit->state());
    if (!state) {
        return;
    }
    const QUrl address(state->privacyPolicyUrl, QUrl::TolerantMode);
    if (!address.isValid()) {
        return;
    }
    startPlatformAction(LaunchAction{address, platform::LaunchMode::inAppBrowserView});
}

void PrivacyConsentBanner::paintEvent(QPaintEvent *)
{
    // The rounded corners are the mask that the screen gives the box over the page.
    QPainter(this).fillRect(rect(), QColor::fromRgba(platform::colors::consentBox));
}

} // namespace siteshell
