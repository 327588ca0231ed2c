/*
 * Offers a text in a bottom sheet with two rows, one copying it to the clipboard and one opening a
 * mail draft through the URL launcher. Sharing ends once the sheet is shown; the choice comes
 * later, through the row's callback, which dismisses the sheet and then acts.
 */
#include "platform/share/share_sheet.h"

#include "platform/async/detached.h"
#include "platform/plugins/active_implementation.h"
#include "platform/ui/list_row.h"
#include "platform/ui/material_icons.h"
#include "platform/ui/modal_bottom_sheet.h"
#include "platform/ui/theme.h"
#include "platform/url_launcher/url_launcher.h"

#include <QApplication>
#include <QClipboard>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace siteshell::platform {
namespace {

/// One row of the sheet: runs its action after closing the sheet.
ListRow *shareRow(MaterialIcon icon, const QString &title, std::function<void()> action)
{
    return new ListRow(new IconLabel(icon, 24, QColor::fromRgba(colors::icon)), title, Qt::black,
                       [action = std::move(action)](QWidget *row) {
                           // A row found outside a sheet still runs its action.
                           if (ModalBottomSheet *sheet = ModalBottomSheet::of(row)) {
                               sheet->dismiss();
                           }
                           action();
                       });
}

// Takes the address by value, so the coroutine keeps its own copy after the click handler that
// started it has returned.
QCoro::Task<> launchIgnoringResult(QUrl url)
{
    co_await ActiveImplementation<UrlLauncher>::get().launchUrl(url, LaunchMode::platformDefault);
}

// No window is active while another program has the focus, so the first visible top-level window
// stands in. Null when none is visible.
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
    // With no window to show the sheet over, the call completes without an error and nothing is
    // shared.
    if (!window) {
        co_return;
    }
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("shareSheet"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(shareRow(MaterialIcon::content_copy, QStringLiteral("Copy"),
                               [text] { QGuiApplication::clipboard()->setText(text); }));
    layout->addWidget(shareRow(MaterialIcon::email, QStringLiteral("Send by e-mail"), [text] {
        // No recipient is given, only the body, so the user picks one in the mail program.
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
