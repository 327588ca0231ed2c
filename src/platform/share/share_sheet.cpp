#include "platform/share/share_sheet.h"

#include "platform/async/detached.h"
#include "platform/plugins/active_implementation.h"
#include "platform/ui/material_icons.h"
#include "platform/ui/overlays.h"
#include "platform/url_launcher/url_launcher.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace siteshell::platform {
namespace {

/// One row of the sheet: an icon and a title; runs its action after closing the sheet.
class ShareRow : public QWidget {
public:
    ShareRow(MaterialIcon icon, const QString &title, std::function<void()> action)
        : _action(std::move(action))
    {
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(56);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(16, 0, 16, 0);
        layout->setSpacing(32);
        layout->addWidget(new IconLabel(icon, 24, QColor(0x8A000000)));
        auto *label = new QLabel(title);
        QFont font = label->font();
        font.setPixelSize(16);
        label->setFont(font);
        layout->addWidget(label, 1);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (rect().contains(event->position().toPoint())) {
            if (ModalBottomSheet *sheet = ModalBottomSheet::of(this)) {
                sheet->dismiss();
            }
            _action();
        }
    }

private:
    std::function<void()> _action;
};

QCoro::Task<> launchIgnoringResult(QUrl url)
{
    co_await ActiveImplementation<UrlLauncher>::get().launchUrl(url, LaunchMode::platformDefault);
}

QWidget *activeWindowOrAny()
{
    if (QWidget *active = QApplication::activeWindow()) {
        return active;
    }
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

} // namespace

QCoro::Task<> OwnShareSheet::share(QString text)
{
    QWidget *window = activeWindowOrAny();
    if (!window) {
        co_return;
    }
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("shareSheet"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ShareRow(MaterialIcon::content_copy, QStringLiteral("Copy"),
                                   [text] { QGuiApplication::clipboard()->setText(text); }));
    layout->addWidget(new ShareRow(MaterialIcon::email, QStringLiteral("Send by e-mail"), [text] {
        QUrl mail(QStringLiteral("mailto:"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("body"), text);
        mail.setQuery(query);
        startDetached(launchIgnoringResult(mail));
    }));
    ModalBottomSheet::show(window, content);
}

void registerShareSheet()
{
    ActiveImplementation<ShareSheet>::install(std::make_shared<OwnShareSheet>());
}

} // namespace siteshell::platform
