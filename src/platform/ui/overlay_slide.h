#pragma once
// How an overlay (a drawer, a sheet) slides in and out of view, and the keyboard focus it takes
// when it comes and gives back when it goes.

#include <QPointer>
#include <QPropertyAnimation>
#include <QRect>
#include <QWidget>

namespace siteshell::platform {

/// Gives the keyboard back to `previous` (where it was before an overlay took it) when it is
/// still inside `overlay` or nowhere, so that the page gets its keys again once the overlay goes.
void returnFocus(QWidget *overlay, QWidget *previous);

/// The slide of an overlay's panel: an animation of the panel's geometry that remembers where the
/// keyboard was before the overlay took it.
class OverlaySlide final : public QPropertyAnimation {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 250;

    explicit OverlaySlide(QObject *parent);

    /// Gives the keyboard to `overlay`, remembering where it was.
    void takeFocus(QWidget *overlay);
    /// Gives the keyboard to `overlay` and slides `panel` from `from` to `to`.
    void slideIn(QWidget *overlay, QWidget *panel, const QRect &from, const QRect &to);
    /// Gives the keyboard back (see returnFocus) and slides `panel` from where it is to `to`.
    void slideOut(QWidget *overlay, QWidget *panel, const QRect &to);

private:
    void slide(QWidget *panel, const QRect &from, const QRect &to);

    /// Where the keyboard was before the overlay took it.
    QPointer<QWidget> _focusBefore;
};

} // namespace siteshell::platform
