#pragma once
// The modal bottom sheet of the widget kit.

#include <QWidget>

namespace siteshell::platform {

class OverlaySlide;
class Scrim;

/// A modal bottom sheet: rises over the window and is dismissed by a tap outside it or Escape.
class ModalBottomSheet : public QWidget {
    Q_OBJECT
public:
    /// Shows `content` in a new sheet over the window of `anchor`; the sheet deletes itself once closed.
    static ModalBottomSheet *show(QWidget *anchor, QWidget *content);

    /// The sheet that `widget` lies in, or nothing.
    static ModalBottomSheet *of(QWidget *widget);

    /// Lowers the sheet and deletes it.
    void dismiss();

Q_SIGNALS:
    void dismissed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ModalBottomSheet(QWidget *window, QWidget *content);
    QRect panelGeometry(bool shown) const;

    Scrim *_scrim;
    QWidget *_panel;
    /// The panel's rise; the keyboard goes back where it was when the sheet is dismissed.
    OverlaySlide *_rise;
    bool _closing = false;
};

} // namespace siteshell::platform
