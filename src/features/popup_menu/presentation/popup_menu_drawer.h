#pragma once
// The side drawer with the two configured menus and the version line.

#include "features/config/presentation/p_nav_popup_menus.h"
#include "platform/ui/pointer_interceptor.h"

#include <QWidget>

class QVBoxLayout;

namespace siteshell {

/// Takes the pointer input over itself, so the web view beneath never sees it.
class PopupMenuDrawer : public platform::PointerInterceptor {
    Q_OBJECT
public:
    static constexpr char16_t kVersionLine[] = u"Version 2.21";

    explicit PopupMenuDrawer(QWidget *parent = nullptr);

    /// Draws the drawer anew from its inputs (when it next opens, if it is closed).
    void setInputs(const PNavPopupMenus &popupMenus, const QString &currentUrl);
    /// The page that taps act on; the rows stay as they are.
    void setCurrentUrl(const QString &currentUrl) { _currentUrl = currentUrl; }

    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _handleMenuItemTap(const MenuItem &item);
    void rebuild();
    void addSection(QVBoxLayout *list, const SharedList<MenuItem> &menu, const QColor &color);

    PNavPopupMenus _popupMenus;
    QString _currentUrl;
    bool _rowsAreStale = false;
};

} // namespace siteshell
