/*
 * Builds the side drawer from the menu configuration: a title row with a close button, a scrolling
 * list of up to two menus, and a version line at the foot. New inputs rebuild a visible drawer at
 * once; for a hidden one they only mark the rows stale, and showing it triggers the build. A
 * tapped row closes the drawer, then has the domain function decide the action, and starts the
 * resulting launch or share.
 */
#include "features/popup_menu/presentation/popup_menu_drawer.h"

#include "core/link_actions.h"
#include "features/popup_menu/domain/popup_menu_model.h"
#include "platform/async/detached.h"
#include "platform/ui/label_style.h"
#include "platform/ui/layouts.h"
#include "platform/ui/list_row.h"
#include "platform/ui/material_icons.h"
#include "platform/ui/network_image.h"
#include "platform/ui/page_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace siteshell {
namespace {

// The colour comes by value, so the caller's copy keeps its alpha. The opacity replaces the old
// alpha instead of scaling it: a colour at 0.8 becomes 0.5, not 0.4.
QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

/// A line one pixel high across the whole width.
class SeparatorLine : public QWidget {
public:
    explicit SeparatorLine(QColor color) : _color(color) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), _color); }

private:
    QColor _color;
};

/// One row: the entry's image (or its default icon) and its name.
platform::ListRow *drawerRow(const MenuItem &item, const QColor &color, std::function<void()> onTap)
{
    const platform::MaterialIcon fallback = defaultIcon(item.link_type);
    // Any icon that is set takes the image branch, even an empty string. The default icon is
    // handed to the image widget as well.
    QWidget *leading = item.icon
                           ? static_cast<QWidget *>(new platform::NetworkImage(QUrl(*item.icon), 24, color, fallback))
                           : new platform::IconLabel(fallback, 24, color);
    auto *row = new platform::ListRow(leading, item.name.value_or(QString()), color,
                                      [onTap = std::move(onTap)](QWidget *) { onTap(); });
    row->setObjectName(QStringLiteral("drawerRow"));
    return row;
}

} // namespace

PopupMenuDrawer::PopupMenuDrawer(QWidget *parent) : PointerInterceptor(parent)
{
    setObjectName(QStringLiteral("popupMenuDrawer"));
    setFocusPolicy(Qt::StrongFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
}

void PopupMenuDrawer::setInputs(const PNavPopupMenus &popupMenus, const QString &currentUrl)
{
    _popupMenus = popupMenus;
    _currentUrl = currentUrl;
    _rowsAreStale = true;
    if (isVisible()) {
        rebuild();
        // The background is painted by the drawer itself from the configuration, so new child
        // widgets alone would not guarantee that a changed colour is drawn.
        update();
    }
}

void PopupMenuDrawer::setVisible(bool visible)
{
    // The rows are built when the drawer first opens: a closed drawer costs the start nothing.
    if (visible && _rowsAreStale) {
        rebuild();
    }
    // The base class shows the widget only after the rows exist, so the drawer does not open with
    // outdated contents.
    PointerInterceptor::setVisible(visible);
}

void PopupMenuDrawer::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), _popupMenus.background_color.value_or(Qt::white));
}

void PopupMenuDrawer::rebuild()
{
    _rowsAreStale = false;
    // The cast relies on the constructor having installed a QVBoxLayout; another layout type there
    // would break it.
    auto *column = static_cast<QVBoxLayout *>(layout());
    // Everything below is appended to this same column, so without clearing it a rebuild would
    // stack a second title, list and version line under the first.
    platform::clearLayoutLater(column);
    const QColor textColor = _popupMenus.text_color.value_or(Qt::black);

    auto *titleRow = new QWidget;
    auto *title = new QHBoxLayout(titleRow);
    title->setContentsMargins(16, 12, 16, 12);
    auto *titleLabel =
        platform::makeLabel(_popupMenus.popup_title.value_or(QStringLiteral("Menu")), 24, textColor, QFont::Bold);
    titleLabel->setObjectName(QStringLiteral("drawerTitle"));
    // The stretch gives the title the spare width and pushes the close button to the far edge.
    title->addWidget(titleLabel, 1);
    auto *close = new platform::IconButton(platform::MaterialIcon::close, textColor);
    close->setObjectName(QStringLiteral("drawerClose"));
    close->setAccessibleName(QStringLiteral("Close menu"));
    connect(close, &platform::IconButton::clicked, this, [this] {
        // The frame is looked up at the click, not at build time, and a drawer outside a frame
        // ignores the button.
        if (platform::PageFrame *frame = platform::PageFrame::of(this)) {
            frame->closeEndDrawer();
        }
    });
    title->addWidget(close);
    column->addWidget(titleRow);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("background: transparent;")); // the drawer's own colour shows through
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *listWidget = new QWidget;
    listWidget->setObjectName(QStringLiteral("drawerList"));
    listWidget->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    auto *list = new QVBoxLayout(listWidget);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    const DrawerSections sections = drawerSections(_popupMenus);
    if (sections.primary) {
        addSection(list, _popupMenus.primary_menu, textColor);
    }
    // Drawn only between two sections. It takes 17 pixels in all: 8 above, 1 for the line and 8
    // below, as the list's own spacing is 0.
    if (sections.separator) {
        list->addSpacing(8);
        auto *line = new SeparatorLine(_popupMenus.separator_color.value_or(QColor(0xFFE0E0E0)));
        line->setObjectName(QStringLiteral("drawerSeparator"));
        list->addWidget(line);
        list->addSpacing(8);
    }
    if (sections.secondary) {
        addSection(list, _popupMenus.secondary_menu, textColor);
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading out.
    list->addStretch();
    // Qt wants the widget's layout in place before this call; a layout added afterwards would
    // leave the list invisible.
    scroll->setWidget(listWidget);
    // This is the column's only stretching item, which keeps the title at the top and the version
    // line at the bottom while the list scrolls.
    column->addWidget(scroll, 1);

    auto *version = platform::makeLabel(QString::fromUtf16(kVersionLine), 12, withOpacity(textColor, 0.5));
    version->setObjectName(QStringLiteral("drawerVersion"));
    version->setContentsMargins(16, 16, 16, 16);
    column->addWidget(version);
}

void PopupMenuDrawer::addSection(QVBoxLayout *list, const SharedList<MenuItem> &menu, const QColor &color)
{
    for (const MenuItem &item : visibleEntries(menu)) {
        // The entry is captured by value because the filtered list is a temporary that is gone
        // after the loop, long before a tap.
        list->addWidget(drawerRow(item, color, [this, item] { _handleMenuItemTap(item); }));
    }
}

void PopupMenuDrawer::_handleMenuItemTap(const MenuItem &item)
{
    if (platform::PageFrame *frame = platform::PageFrame::of(this)) {
        frame->closeEndDrawer();
    }
    // Working out the action can throw on a bad address, so it runs inside the error reporter; by
    // then the drawer has already been told to close.
    platform::runReportingErrors([&] {
        // The address is read at the tap, which is why setCurrentUrl needs no rebuild.
        const DrawerAction action = drawerRowAction(item, _currentUrl);
        // DrawerNothing matches neither branch, so such a tap just closes the drawer.
        if (const auto *launch = std::get_if<DrawerLaunch>(&action)) {
            startPlatformAction(LaunchAction{launch->url, platform::LaunchMode::platformDefault});
        } else if (const auto *share = std::get_if<DrawerShare>(&action)) {
            startPlatformAction(ShareAction{share->text});
        }
    });
}

} // namespace siteshell
