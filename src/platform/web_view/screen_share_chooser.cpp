// The chooser of what a page may capture, and the bar that says that it does.

#include "platform/web_view/screen_share_chooser.h"

#include "platform/ui/covered_page.h"
#include "platform/ui/host_text.h"
#include "platform/ui/theme.h"
#include "platform/ui/window_dialog.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace siteshell::platform {
namespace {

// Offers the engine's screens and windows in a dialog, hands the user's pick to a callback, and
// draws the bar that stays at the top of the page's view with a button to stop. Each source in the
// list carries its kind and its row in the engine's model, and the list is built anew from both
// models when either changes. However the dialog ends, by an answer or by deletion, control
// reaches the same callback, with a shared flag keeping it to one call. The bar does not depend on
// the dialog: it watches the window and the view to keep its place.
constexpr int kChoiceRole = Qt::UserRole + 1;
constexpr int kThumbnailSide = 96;

/// The engine's picture of a source, where its list gives one.
QIcon thumbnailOf(const QVariant &decoration)
{
    if (decoration.canConvert<QIcon>() && decoration.typeId() == QMetaType::QIcon) {
        return decoration.value<QIcon>();
    }
    if (decoration.typeId() == QMetaType::QPixmap) {
        return QIcon(decoration.value<QPixmap>());
    }
    // QIcon takes no QImage, so the picture goes through a pixmap. A value of another type ends in
    // an empty icon, and the entry then shows its text alone.
    if (decoration.typeId() == QMetaType::QImage) {
        return QIcon(QPixmap::fromImage(decoration.value<QImage>()));
    }
    return {};
}

/// Fills `list` with the sources of both lists, under a heading each, keeping the chosen one.
void fill(QListWidget *list, QAbstractItemModel *screens, QAbstractItemModel *windows)
{
    // Copied before clear(), which deletes the items these values come from.
    const QVariant chosen = list->currentItem() ? list->currentItem()->data(kChoiceRole) : QVariant();
    const QString chosenName = list->currentItem() ? list->currentItem()->text() : QString();
    list->clear();
    QListWidgetItem *current = nullptr;
    const auto addSources = [&](QAbstractItemModel *model, bool isWindow, const QString &heading) {
        // A missing or empty model adds nothing, so no heading stands over an empty group.
        if (!model || model->rowCount() == 0) {
            return;
        }
        auto *title = new QListWidgetItem(heading, list);
        // Without flags the heading can be neither selected nor activated. It also carries no
        // kChoiceRole data, which is how the code below tells headings from sources.
        title->setFlags(Qt::NoItemFlags);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            // A window's title is the other program's words: shown as plain text, never as markup.
            auto *item = new QListWidgetItem(thumbnailOf(model->data(index, Qt::DecorationRole)),
                                             model->data(index, Qt::DisplayRole).toString(), list);
            // The kind and the row travel together as a point: the third window, row 2, is stored
            // as (1, 2) and the first screen as (0, 0). The finished handler turns them back into
            // a ScreenShareChoice, so both places must keep the same order.
            item->setData(kChoiceRole, QVariant::fromValue(QPoint(isWindow ? 1 : 0, row)));
            // The heading is a separate item, so the accessible text names the kind with each
            // source.
            item->setData(Qt::AccessibleTextRole, QString((isWindow ? u"Window: " : u"Screen: ") + item->text()));
            if (!current && (chosen == item->data(kChoiceRole) || chosenName == item->text())) {
                current = item;
            }
        }
    };
    addSources(screens, false, QStringLiteral("Screens"));
    addSources(windows, true, QStringLiteral("Windows"));
    // Making the item current emits currentItemChanged, which enables Share again after clear()
    // left the list without a current item and so disabled it.
    if (current) {
        list->setCurrentItem(current);
    }
}

} // namespace

// Returns without the user's answer, which arrives later through `answer`. The dialog deletes
// itself after finishing, so a caller that keeps the pointer should hold it in a QPointer.
WindowDialog *chooseScreenShare(QWidget *window, const QString &host, QAbstractItemModel *screens,
                                QAbstractItemModel *windows,
                                std::function<void(std::optional<ScreenShareChoice>)> answer)
{
    auto *dialog = new WindowDialog(window, u"Share your screen with " + host + u'?');
    dialog->setObjectName(QStringLiteral("screenShareChooser"));
    auto *message =
        new QLabel(host + u" wants to see what a screen or a window of yours shows. Choose what it may see.");
    message->setObjectName(QStringLiteral("screenShareMessage"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    dialog->content()->addWidget(message);
    auto *list = new QListWidget;
    list->setObjectName(QStringLiteral("screenShareList"));
    list->setAccessibleName(QStringLiteral("Screens and windows to share"));
    // Icons get a box of 16 to 9: 96 wide and 96 * 9 / 16 = 54 high.
    list->setIconSize(QSize(kThumbnailSide, kThumbnailSide * 9 / 16));
    fill(list, screens, windows);
    dialog->content()->addWidget(list);
    dialog->addAnswerButtons(QStringLiteral("Share"), QStringLiteral("screenShareAccept"), QStringLiteral("Cancel"),
                             QStringLiteral("screenShareCancel"));
    auto *share = dialog->findChild<QPushButton *>(QStringLiteral("screenShareAccept"));
    // Nothing is shared until the user picks it.
    share->setEnabled(false);
    // The item is null when the list is cleared, and a heading has no choice data; both leave
    // Share disabled.
    QObject::connect(list, &QListWidget::currentItemChanged, share,
                     [share](QListWidgetItem *item) { share->setEnabled(item && item->data(kChoiceRole).isValid()); });
    // Activating a source, as by a double click, accepts the dialog just as Share does.
    QObject::connect(list, &QListWidget::itemActivated, dialog, [dialog](QListWidgetItem *item) {
        if (item && item->data(kChoiceRole).isValid()) {
            dialog->done(WindowDialog::accepted);
        }
    });
    // The engine's lists follow the desktop (a window opens or closes).
    for (QAbstractItemModel *model : {screens, windows}) {
        if (!model) {
            continue;
        }
        // Rebuilds both groups whichever model changed, since one list holds them and clear()
        // empties it whole. Both models must therefore outlive the list. The list is the receiver
        // of these connections, so they end with it.
        const auto refill = [list, screens, windows] { fill(list, screens, windows); };
        QObject::connect(model, &QAbstractItemModel::rowsInserted, list, refill);
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, list, refill);
        QObject::connect(model, &QAbstractItemModel::rowsMoved, list, refill);
        QObject::connect(model, &QAbstractItemModel::dataChanged, list, refill);
        QObject::connect(model, &QAbstractItemModel::modelReset, list, refill);
    }
    dialog->setFirstFocus(list);
    dialog->setEnterAccepts(false);
    // Shared by the two handlers below: the first to run sets it and answers, the other finds it
    // set and does nothing.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &WindowDialog::finished, dialog, [dialog, list, answer, answered](int result) {
        if (std::exchange(*answered, true)) {
            return;
        }
        // The choice is read from the list at the end, not remembered on each click, so its row is
        // the one from the latest refill. deleteLater() leaves the list alive until this handler
        // has returned.
        const QVariant choice = list->currentItem() ? list->currentItem()->data(kChoiceRole) : QVariant();
        dialog->deleteLater();
        if (result == WindowDialog::accepted && choice.isValid()) {
            const QPoint at = choice.toPoint();
            answer(ScreenShareChoice{at.x() == 1, at.y()});
        } else {
            answer(std::nullopt);
        }
    });
    // Covers a dialog deleted before it finished, for instance along with its window. By then its
    // widgets are gone, so the handler captures only the callback and the flag, and the
    // application serves as receiver.
    QObject::connect(dialog, &QObject::destroyed, QCoreApplication::instance(), [answer, answered] {
        if (!std::exchange(*answered, true)) {
            answer(std::nullopt);
        }
    });
    dialog->open();
    return dialog;
}

// The label may show a shortened host, while the tooltip and the accessible name keep the full
// sentence.
ScreenShareBar::ScreenShareBar(QWidget *view, const QString &host, bool sharesAWindow, std::function<void()> stop)
    : QWidget(view->window()), _view(view)
{
    setObjectName(QStringLiteral("screenShareBar"));
    const QString sentence = (sharesAWindow ? u"Sharing a window with " : u"Sharing your screen with ") + host;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 6, 8, 6);
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("screenShareText"));
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: white;"));
    label->setText(withHostsShortened(sentence, {host}, label->fontMetrics()));
    label->setToolTip(sentence);
    row->addWidget(label, 1);
    auto *button = new QPushButton(QStringLiteral("Stop sharing"));
    button->setObjectName(QStringLiteral("screenShareStop"));
    button->setAccessibleName(u"Stop sharing with " + host);
    row->addWidget(button);
    // The lambda drops the checked state that clicked() passes, as `stop` takes no argument.
    connect(button, &QPushButton::clicked, this, [stop = std::move(stop)] { stop(); });
    setAccessibleName(sentence);
    // Children of the window, so that the page's view does not draw over it; the questions and
    // dialogs that come later are shown over it.
    view->window()->installEventFilter(this);
    view->installEventFilter(this);
    place();
    show();
    raise();
    // A call's page draws all the time: its frames must not repaint the bar.
    CoveredPage::of(view)->addCover(this, CoverShape::roundedRectangle, kCornerRadius);
}

// Only reacts to the events and passes them on: the base class returns false, so the window and
// the view still handle them.
bool ScreenShareBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void ScreenShareBar::paintEvent(QPaintEvent *)
{
    // The rounded corners are its mask over the page.
    QPainter(this).fillRect(rect(), QColor::fromRgba(colors::darkBar));
}

void ScreenShareBar::place()
{
    // The view may have been deleted or moved to another window, and mapTo() needs the bar's
    // parent to be an ancestor of the view. The bar then stays where it was.
    if (!_view || !parentWidget()->isAncestorOf(_view)) {
        return;
    }
    // At the top of the page, clear of the consent banner and the messages at its bottom.
    constexpr int kMargin = 8;
    const QRect page(_view->mapTo(parentWidget(), QPoint(0, 0)), _view->size());
    // Takes its hint plus 32, but leaves the margin free on both sides. With a hint of 300, a page
    // 1000 wide gives min(332, 984) = 332, placed (1000 - 332) / 2 = 334 from its left edge; a
    // page 300 wide gives 284, placed 8 from the edge.
    const int width = qMin(sizeHint().width() + 32, page.width() - 2 * kMargin);
    setGeometry(page.left() + (page.width() - width) / 2, page.top() + kMargin, width, sizeHint().height());
}

} // namespace siteshell::platform
