#pragma once
// The page of the widget kit: its body, and a drawer that slides in from the end edge over a scrim.

#include <QPointer>
#include <QWidget>

namespace siteshell::platform {

class OverlaySlide;
class Scrim;

/// The page: a body filling it and, optionally, a drawer that slides in from the end edge over a
/// scrim; the drawer closes by its own button, a tap outside it, or Escape.
class PageFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDrawerWidth = 304;

    explicit PageFrame(QWidget *parent = nullptr);

    void setBody(QWidget *body);
    /// Replaces the drawer; nothing means no drawer (an open one closes).
    void setEndDrawer(QWidget *drawer);
    QWidget *endDrawer() const { return _drawer; }

    void openEndDrawer();
    void closeEndDrawer();
    bool isEndDrawerOpen() const { return _open; }

    /// The page frame that `widget` lies in, or nothing.
    static PageFrame *of(QWidget *widget);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRect drawerGeometry(bool open) const;
    void layoutChildren();

    QWidget *_body = nullptr;
    QPointer<QWidget> _drawer;
    Scrim *_scrim = nullptr;
    /// The drawer's slide; the keyboard goes back where it was when the drawer closes.
    OverlaySlide *_slide = nullptr;
    bool _open = false;
};

} // namespace siteshell::platform
