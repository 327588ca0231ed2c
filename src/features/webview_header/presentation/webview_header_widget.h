#pragma once
// The header bar: menu button, title and address, back and forward arrows, and an action sheet.

#include "features/config/presentation/p_design.h"
#include "features/config/presentation/p_nav_popup_menus.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace siteshell {

struct HeaderInputs {
    PDesign design;
    std::optional<PNavPopupMenus> popupMenus;
    QString currentUrl;
    std::optional<QString> currentTitle;
    std::function<void()> onBackPressed;
    std::function<void()> onForwardPressed;
    std::function<void()> onReloadPressed;
    std::function<void()> onMenuPressed;
};

/// Puts `url` on the clipboard and says so over the window of `anchor`.
void copyUrlToClipboard(QWidget *anchor, const QString &url);

/// Holds no state of its own: every setInputs() draws it anew from the inputs; setPage() only
/// changes the texts of the page.
class AppHeaderWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 72;
    static constexpr int kTextColumnWidth = 180;

    explicit AppHeaderWidget(QWidget *parent = nullptr);

    void setInputs(HeaderInputs inputs);
    /// Shows another page's address and title, keeping everything else as it is drawn.
    void setPage(const QString &currentUrl, const std::optional<QString> &currentTitle);
    const HeaderInputs &inputs() const { return _inputs; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    /// Opens the action sheet with the inputs of this moment.
    void _onKebabMenuPressed();
    void rebuild();
    QWidget *textColumn(Qt::Alignment alignment, bool fixedWidth);

    HeaderInputs _inputs;
};

} // namespace siteshell
