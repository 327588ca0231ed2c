#pragma once
// Pieces of the widget kit that lie over the page: the page frame with its end-side drawer, the
// modal bottom sheet, the message bar and the pointer-interception layer.

#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

#include <functional>
#include <optional>

namespace siteshell::platform {

/// Gives the keyboard back to `previous` (where it was before an overlay took it) when it is
/// still inside `overlay` or nowhere, so that the page gets its keys again once the overlay goes.
void returnFocus(QWidget *overlay, QWidget *previous);

/// How long the buttons of a question or message wait before they take a press: a page cannot
/// have a click or key meant for it answer a question that it made appear under the pointer.
inline constexpr int kAnswerDelayMs = 500;

/// Disables `button` for kAnswerDelayMs, from now.
void takeAnswersAfterADelay(QWidget *button);

/// Takes the pointer input over itself, so that nothing beneath it (the web view) sees it.
class PointerInterceptor : public QWidget {
    Q_OBJECT
public:
    explicit PointerInterceptor(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
};

/// A dimmed layer over a widget that reports a tap on it.
class Scrim : public QWidget {
    Q_OBJECT
public:
    explicit Scrim(QWidget *parent);

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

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
    /// Where the keyboard was before the drawer opened; it goes back there when it closes.
    QPointer<QWidget> _focusBeforeOpen;
    Scrim *_scrim = nullptr;
    QPropertyAnimation *_slide = nullptr;
    bool _open = false;
};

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
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ModalBottomSheet(QWidget *window, QWidget *content);
    QRect panelGeometry(bool shown) const;

    Scrim *_scrim;
    QWidget *_panel;
    QPointer<QWidget> _focusBeforeOpen;
    QPropertyAnimation *_rise;
    bool _closing = false;
};

/// A short message at the bottom of the window, shown for the toolkit's default time.
class MessageBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDisplayTimeMs = 4000;

    /// Shows `text` over the window of `anchor`, replacing a message that is still shown.
    static MessageBar *show(QWidget *anchor, const QString &text);

    /// A message with one action; it stays until the action is taken, another message replaces
    /// it or, when `displayTimeMs` is given, that time has passed.
    static MessageBar *showWithAction(QWidget *anchor, const QString &text, const QString &actionText,
                                      std::function<void()> action, std::optional<int> displayTimeMs = {});

    QString text() const { return _text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MessageBar(QWidget *window, QString text);
    QString _text;
};

} // namespace siteshell::platform
