/*
 * Lays the content above the bar, with the overflow sheet over the content, and carries out taps
 * on the entries. A new configuration goes through setNavBottomBar(): _init() derives the entry
 * list and the highlight from it, and redraw() then builds the bar's entries from those two, so
 * _init() must come first. The sheet's tiles are built separately, when the sheet shows or at once
 * if it is open. Taps from the bar and the sheet meet in _onItemSelected(), which leaves the
 * decision to barEntryAction().
 */
#include "features/bottom_navigation_bar/presentation/app_bottom_navigation_bar.h"

#include "core/link_actions.h"
#include "features/bottom_navigation_bar/domain/bottom_bar_model.h"
#include "features/webview/domain/webview_bloc.h"
#include "platform/async/detached.h"
#include "platform/state/state_holder_scope.h"
#include "platform/ui/draggable_sheet.h"
#include "platform/ui/elided_label.h"
#include "platform/ui/label_style.h"
#include "platform/ui/layouts.h"
#include "platform/ui/material_icons.h"
#include "platform/ui/network_image.h"
#include "platform/ui/pointer_interceptor.h"
#include "platform/ui/tappable_control.h"
#include "platform/ui/theme.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace siteshell {
namespace {

/// A box that reports a click anywhere in it (or Enter or Space while it has the focus).
class Tappable : public platform::TappableControl {
public:
    using TappableControl::TappableControl;

    /// What Escape does while this box has the focus (nothing when unset).
    std::function<void()> onEscape;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Entries on the bar leave onEscape unset, so their Escape goes on to the base class like
        // other keys; a sheet tile consumes it.
        if (event->key() == Qt::Key_Escape && onEscape) {
            onEscape();
            return;
        }
        TappableControl::keyPressEvent(event);
    }
};

/// The bar itself: its background and the top border line.
class BarBackground : public QWidget {
public:
    std::optional<QColor> background;
    std::optional<QColor> border;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), background.value_or(QColor(0xFFF3EDF7)));
        if (border) {
            // Painted over the background inside the widget, so a border does not change the bar's
            // height.
            painter.fillRect(QRect(0, 0, width(), 1), *border);
        }
    }
};

/// The sheet's panel: white. Its rounded top corners are the mask that the screen gives the sheet
/// over the page.
class SheetPanel : public platform::PointerInterceptor {
public:
    using PointerInterceptor::PointerInterceptor;

protected:
    // The temporary painter is destroyed at the end of the statement, which ends the painting
    // before the handler returns.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::white); }
};

/// One tile of the overflow sheet.
class ExpandedMenuItem : public Tappable {
public:
    ExpandedMenuItem(const MenuItem &item, QColor iconColor, std::function<void()> onTap) : Tappable(std::move(onTap))
    {
        setObjectName(QStringLiteral("overflowTile"));
        platform::makeAccessibleControl(this, QAccessible::Button, item.name.value_or(QString()));
        setMinimumSize(60, 60);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(4, 4, 4, 4);
        column->setSpacing(0);
        // This stretch and the one after the label share the spare height, which centres the icon
        // and the name vertically.
        column->addStretch();
        if (item.icon && !item.icon->isEmpty()) {
            column->addWidget(
                new platform::NetworkImage(QUrl(*item.icon), 24, iconColor, platform::MaterialIcon::apps_rounded), 0,
                Qt::AlignHCenter);
            column->addSpacing(4);
        } else {
            column->addSpacing(4);
        }
        QLabel *label = platform::makeLabel(item.name.value_or(QString()), 12, iconColor);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
        column->addStretch();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The inset leaves room for the shadow, which lies 2 lower: in a tile 60 high the card
        // spans 1 to 57 and the shadow 3 to 59, so neither is clipped.
        const QRectF card = QRectF(rect()).adjusted(1.5, 1, -1.5, -3);
        // Elevation 4, drawn as a soft shadow under the card.
        QPainterPath shadow;
        shadow.addRoundedRect(card.translated(0, 2), 12, 12);
        // Filled before the card, which then covers all of it but the strip along the lower edge.
        painter.fillPath(shadow, QColor::fromRgba(platform::colors::cardShadow));
        QPainterPath shape;
        shape.addRoundedRect(card, 12, 12);
        painter.fillPath(shape, Qt::white);
        painter.setPen(QPen(QColor::fromRgba(platform::colors::outline), 1));
        painter.drawPath(shape);
    }
};

} // namespace

// Builds the parts in the order they depend on each other: the controller before the sheet that
// takes it, and sheet, bar and entry layout before _init() and redraw(), which use all three.
AppBottomNavigationBar::AppBottomNavigationBar(QWidget *child, QWidget *parent)
    : QWidget(parent), _sheetController(new platform::DraggableSheetController(this))
{
    setObjectName(QStringLiteral("bottomNavigationBar"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _area = new QWidget;
    _area->setObjectName(QStringLiteral("bottomBarArea"));
    // The stretch gives the area the height that the fixed bar leaves, and the whole height when
    // the bar is hidden.
    column->addWidget(_area, 1);
    // The content fills the area above the bar; the sheet lies over it, outside the layout.
    auto *areaLayout = new QVBoxLayout(_area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->addWidget(child);
    _sheet = new platform::DraggableSheet(_area, _sheetController);
    _sheet->setSizeLimits(0, 0);
    // Lets eventFilter() see the sheet's Show event, where missing tiles are made.
    _sheet->installEventFilter(this);

    auto *bar = new BarBackground;
    _bar = bar;
    _bar->setObjectName(QStringLiteral("bottomBar"));
    _bar->setFixedHeight(kBarHeight);
    _destinations = new QHBoxLayout(_bar);
    _destinations->setContentsMargins(0, 0, 0, 0);
    _destinations->setSpacing(0);
    column->addWidget(_bar);
    _init();
    redraw();
}

QWidget *AppBottomNavigationBar::overflowSheet() const
{
    return _sheet;
}

bool AppBottomNavigationBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _sheet && event->type() == QEvent::Show) {
        // Builds the tiles at the first show after the entry list changed; later shows reuse them.
        if (!std::exchange(_sheetContentMade, true)) {
            _sheet->setContent(sheetPanel());
        }
        // Comes after the content is set, since the tile to focus may have been made just above.
        // Taking the flag clears it, so one request moves the focus once.
        if (std::exchange(_focusFirstTileWhenShown, false)) {
            if (QWidget *tile = _sheet->findChild<QWidget *>(QStringLiteral("overflowTile"))) {
                tile->setFocus(Qt::TabFocusReason);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AppBottomNavigationBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The sheet's largest size is a fraction worked out from the window's height, so it has to be
    // computed again when the size changes.
    _sheet->setSizeLimits(0, isBarShown() ? _computeTargetSize() : 0);
}

bool AppBottomNavigationBar::isBarShown() const
{
    return showsBottomBar(_navBottomBar.get()) && !_chromeHidden;
}

void AppBottomNavigationBar::setChromeHidden(bool hidden)
{
    // A repeated call must stop here: hiding twice would otherwise store the size 0 of the already
    // closed sheet over the one to come back to.
    if (_chromeHidden == hidden) {
        return;
    }
    // The sheet comes back at the size it had.
    const double sheetSize = hidden ? _sheet->size() : _sheetSizeBeforeHiding;
    // Taken before redraw(), which closes the sheet when the bar is hidden.
    _sheetSizeBeforeHiding = sheetSize;
    _chromeHidden = hidden;
    redraw();
    if (!hidden) {
        // Comes after redraw(), which has raised the sheet's upper limit from 0 again.
        _sheet->setSheetSize(sheetSize);
    }
}

void AppBottomNavigationBar::setNavBottomBar(std::shared_ptr<const PNavBottomBar> navBottomBar)
{
    // Copied out before the record is replaced, because the assignment may release the record that
    // holds it.
    const SharedList<MenuItem> oldMenu = _navBottomBar ? _navBottomBar->menu : nullptr;
    _navBottomBar = std::move(navBottomBar);
    const SharedList<MenuItem> newMenu = _navBottomBar ? _navBottomBar->menu : nullptr;
    // A record that brings the same menu, for instance with new colours only, keeps the entry the
    // user has selected; a different menu starts again from its default.
    if (newMenu != oldMenu) {
        _init();
    }
    redraw();
}

void AppBottomNavigationBar::_init()
{
    // Without a list the highlight stays; with a list but no default it becomes -1, which matches
    // no position, so no entry is drawn as selected.
    if (const std::optional<int> index = defaultEntryIndex(_navBottomBar.get())) {
        _selectedIndex = *index;
    }
    // Has to precede sheetPanel(), which makes its tiles from this list.
    _menuItems = buildEntryList(_navBottomBar ? _navBottomBar->menu : nullptr);
    // The tiles depend on the entry list alone: made anew now when the sheet is open, else when it
    // next shows.
    _sheetContentMade = _sheet->isVisible();
    if (_sheetContentMade) {
        _sheet->setContent(sheetPanel());
    }
}

// The count includes "More". With five entries or fewer the result is 0, so the sheet has nothing
// to open to.
double AppBottomNavigationBar::_computeTargetSize() const
{
    // A desktop window has no bottom padding of the system.
    return computeTargetSize(static_cast<int>(_menuItems.size()), window()->height(), 0);
}

// Brings the bar in line with the current configuration, highlight and hidden state, replacing its
// entries altogether. It also sets the sheet's limit, and closes the sheet when the bar is not
// shown.
void AppBottomNavigationBar::redraw()
{
    const bool shown = isBarShown();
    _bar->setVisible(shown);
    _sheet->setSizeLimits(0, shown ? _computeTargetSize() : 0);
    if (!shown) {
        _sheet->setSheetSize(0);
    }
    // The cast holds because the constructor stores a BarBackground in _bar.
    auto *bar = static_cast<BarBackground *>(_bar);
    bar->background = _navBottomBar ? _navBottomBar->background_color : std::nullopt;
    bar->border = _navBottomBar ? _navBottomBar->border_color : std::nullopt;
    // The entries are made anew; a keyboard user stays on the entry that had the focus.
    QWidget *focused = QApplication::focusWidget();
    // Read before the layout is cleared, as the position can no longer be looked up afterwards; -1
    // means that the focus was not on an entry of the bar.
    const int focusedEntry = focused && focused->parentWidget() == _bar ? _destinations->indexOf(focused) : -1;
    // redraw() can run inside the tap handler of one of these entries, so the old entries must not
    // be destroyed before that handler returns.
    platform::clearLayoutLater(_destinations);
    if (shown) {
        // With seven items in the list this makes entries 0 to 4, the last being "More"; the rest
        // belong to the sheet.
        for (int i = 0; i < std::min<int>(kMaxBarEntries, static_cast<int>(_menuItems.size())); ++i) {
            QWidget *entry = destination(i);
            _destinations->addWidget(entry, 1);
            if (i == focusedEntry) {
                entry->setFocus(Qt::OtherFocusReason);
            }
        }
    }
    // The colours were written straight into the background's fields, which does not by itself
    // cause a repaint.
    _bar->update();
}

// Makes one entry of the bar. It reads _navBottomBar unchecked: redraw() calls it only while the
// bar is shown, which requires a configuration.
QWidget *AppBottomNavigationBar::destination(int index)
{
    const MenuItem &item = _menuItems.at(index);
    const std::optional<QColor> color =
        index == _selectedIndex ? _navBottomBar->active_item_text_color : _navBottomBar->text_color;
    // Captures the position rather than the item; _onItemSelected() looks it up in _menuItems at
    // the tap.
    auto *box = new Tappable([this, index] { _onItemSelected(index); });
    // _toggleDraggableSheet() finds "More" by this name, so the two must keep the same pattern.
    box->setObjectName(QStringLiteral("barDestination%1").arg(index));
    // A tab with its label and whether it is the selected one; "More" opens the other entries.
    const bool isMore = _menuItems.size() > kMaxBarEntries && index == kMoreIndex;
    platform::makeAccessibleControl(box, isMore ? QAccessible::ButtonMenu : QAccessible::PageTab,
                                    item.name.value_or(QString()));
    if (isMore) {
        // Taken from the sheet itself, because the entry can be rebuilt while the sheet is open.
        platform::setAccessibleExpanded(box, _sheetController->size() > 0);
    } else {
        platform::setAccessibleSelected(box, index == _selectedIndex);
    }
    box->setFixedHeight(kBarHeight);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(2, 0, 2, 0);
    column->setSpacing(0);
    column->addStretch();
    if (item.icon && !item.icon->isEmpty()) {
        column->addWidget(new platform::NetworkImage(QUrl(*item.icon), 16, color, platform::MaterialIcon::apps_rounded),
                          0, Qt::AlignHCenter);
    }
    column->addSpacing(4);
    // A label that does not fit ends with an ellipsis instead of being cut on both sides.
    auto *label = new platform::ElidedLabel(item.name.value_or(QString()), Qt::AlignHCenter);
    platform::styleLabel(label, 9, color);
    label->setObjectName(QStringLiteral("barLabel"));
    column->addWidget(label);
    column->addStretch();
    return box;
}

// Builds the sheet's content from the current entry list. The panel is returned without a parent,
// and the callers hand it to the sheet with setContent().
QWidget *AppBottomNavigationBar::sheetPanel()
{
    auto *panel = new SheetPanel;
    panel->setObjectName(QStringLiteral("overflowSheetPanel"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 10, 0, 20);
    column->setSpacing(0);
    auto *handle = new QWidget;
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(u"background: " + platform::colors::styleSheetColor(platform::colors::outline) +
                          u"; border-radius: 2px;");
    column->addWidget(handle, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    auto *grid = new QGridLayout;
    grid->setContentsMargins(16, 0, 16, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    const QColor iconColor = platform::Theme::of(this).iconColor;
    // Starts just past "More". With six configured entries the tiles stand for positions 5 and 6,
    // the fifth and sixth configured ones.
    for (int index = kMaxBarEntries; index < _menuItems.size(); ++index) {
        const int k = index - kMaxBarEntries;
        auto *tile = new ExpandedMenuItem(_menuItems.at(index), iconColor, [this, index] { _onItemSelected(index); });
        // A tile is used while the sheet is open, so the toggle closes it here.
        tile->onEscape = [this] { _toggleDraggableSheet(); };
        // Fills rows of three from the left: position 9 gives k = 4, which is row 1, column 1.
        grid->addWidget(tile, k / 3, k % 3);
    }
    for (int c = 0; c < 3; ++c) {
        // Equal stretch also for empty columns, so that one or two tiles keep to their thirds
        // instead of spreading over the row.
        grid->setColumnStretch(c, 1);
    }
    column->addLayout(grid);
    // Takes up spare height below the grid, which keeps the tiles at the top of the panel.
    column->addStretch();
    return panel;
}

void AppBottomNavigationBar::_toggleDraggableSheet()
{
    // Any size above 0 counts as open, so a sheet that is partly dragged up closes rather than
    // opening further.
    const double target = _sheetController->size() > 0 ? 0.0 : _computeTargetSize();
    _sheetController->animateTo(target, kToggleDurationMs, QEasingCurve::InOutCubic);
    QWidget *more = findChild<QWidget *>(QStringLiteral("barDestination%1").arg(kMoreIndex));
    if (more) {
        // Announces the state the sheet is moving to, not its size during the animation. "More"
        // may be missing when the bar has no such entry.
        platform::setAccessibleExpanded(more, target > 0);
    }
    // From the keyboard, the sheet takes the focus while it is open and gives it back to "More".
    QWidget *focused = QApplication::focusWidget();
    if (target > 0) {
        // Only notes the wish, as the tiles may not exist yet; eventFilter() carries it out when
        // the sheet shows. When "More" lacks the focus this also clears an earlier wish.
        _focusFirstTileWhenShown = focused && focused == more;
    } else if (more && focused && _sheet->isAncestorOf(focused)) {
        // Focus outside the sheet is left where it is.
        more->setFocus(Qt::OtherFocusReason);
    }
}

// Passes web addresses to the page state and the launches and shares to the platform.
// ToggleOverflowSheet and NoAction have no effect here: the sheet belongs to the bar, which deals
// with "More" before calling this.
void carryOutBarEntryAction(const BarEntryAction &action, WebviewBloc &pages)
{
    if (const auto *open = std::get_if<OpenInWebView>(&action)) {
        pages.add(SetUrl{open->url});
    } else if (const auto *launch = std::get_if<LaunchExternally>(&action)) {
        startPlatformAction(LaunchAction{launch->url, platform::LaunchMode::platformDefault});
    } else if (const auto *share = std::get_if<ShareText>(&action)) {
        startPlatformAction(ShareAction{share->text});
    }
}

void AppBottomNavigationBar::_onItemSelected(int index)
{
    try {
        const bool isOverflow = _menuItems.size() > kMaxBarEntries;
        // Handled ahead of the highlight, so tapping "More" never makes it the selected entry.
        if (isOverflow && index == kMoreIndex) {
            _toggleDraggableSheet();
            return;
        }
        // Tapping the selected entry again skips the rebuilding but still carries out its action.
        // A tile's position, 5 or more, matches none of the bar's entries, so choosing one leaves
        // the bar without a highlight.
        if (index != _selectedIndex) {
            _selectedIndex = index;
            redraw();
        }
        carryOutBarEntryAction(barEntryAction(_menuItems, index), *platform::lookUpStateHolder<WebviewBloc>(this));
    } catch (...) {
        // Reported like any unhandled error of the toolkit; the highlight has already moved.
        platform::reportUnhandledError(std::current_exception());
    }
}

} // namespace siteshell
