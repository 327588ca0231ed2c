#pragma once
// The notice that a page has taken the whole screen: which origin did, and how to leave.

#include <QLabel>
#include <QUrl>

class QTimer;

namespace siteshell::platform {

/// A box over the page, shown for a few seconds when a page goes full screen, so that a
/// page cannot pass its drawing for the program's or the system's own. It takes no input.
class FullScreenNotice final : public QLabel {
    Q_OBJECT
public:
    static constexpr int kShownMs = 4000;
    static constexpr const char16_t *kHowToLeave = u"Press Esc to leave full screen";

    explicit FullScreenNotice(QWidget *parent);

    /// Shows the notice for `origin`, the page or frame that went full screen, over the parent
    /// widget; hides it after kShownMs.
    void showFor(const QUrl &origin);
    /// Places the notice in the middle of its parent (after the parent's size changed).
    void place();

private:
    QTimer *_timer;
};

} // namespace siteshell::platform
