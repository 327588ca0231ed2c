#pragma once
// The bottom navigation bar around the screen's content, with the "More" overflow sheet.

#include "features/bottom_navigation_bar/domain/bottom_bar_model.h"
#include "features/config/presentation/p_nav_bottom_bar.h"

#include <QWidget>

#include <memory>

class QHBoxLayout;

namespace siteshell {

class WebviewBloc;

namespace platform {
class DraggableSheet;
class DraggableSheetController;
} // namespace platform

/// Kept for the life of the screen; new inputs re-run the entry setup only for a new menu list.
class AppBottomNavigationBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 50;
    static constexpr int kToggleDurationMs = 300;

    AppBottomNavigationBar(QWidget *child, QWidget *parent = nullptr);

    void setNavBottomBar(std::shared_ptr<const PNavBottomBar> navBottomBar);

    int selectedIndex() const { return _selectedIndex; }
    const QList<MenuItem> &menuItems() const { return _menuItems; }
    platform::DraggableSheetController *sheetController() const { return _sheetController; }
    /// The "More" sheet, which lies over the content; drawn with its top corners rounded by
    /// kSheetCornerRadius.
    QWidget *overflowSheet() const;
    static constexpr int kSheetCornerRadius = 16;
    bool isBarShown() const;
    /// Hides the bar and its sheet while the page is full screen, whatever the configuration says.
    void setChromeHidden(bool hidden);
    /// The size the "More" sheet opens to, in its controller's measure (sheetController()->size()).
    double openSheetSize() const { return _computeTargetSize(); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _init();
    void _onItemSelected(int index);
    void _toggleDraggableSheet();
    double _computeTargetSize() const;
    void redraw();
    QWidget *destination(int index);
    QWidget *sheetPanel();

    std::shared_ptr<const PNavBottomBar> _navBottomBar;
    bool _chromeHidden = false;
    bool _focusFirstTileWhenShown = false;
    /// The sheet's tiles (their icons fetched over the network) are made when it first shows.
    bool _sheetContentMade = false;
    double _sheetSizeBeforeHiding = 0;
    int _selectedIndex = 0;
    QList<MenuItem> _menuItems;
    platform::DraggableSheetController *_sheetController;

    QWidget *_area;
    platform::DraggableSheet *_sheet;
    QWidget *_bar;
    QHBoxLayout *_destinations;
};

/// Does what a bar entry's action says (open the page, hand the link on, share); the overflow
/// toggle and "nothing" are the bar's own. The tray's entries do the same.
void carryOutBarEntryAction(const BarEntryAction &action, WebviewBloc &pages);

} // namespace siteshell
