#pragma once
// A list row: a leading icon and a title; a click anywhere on it runs its action.

#include <QColor>
#include <QWidget>

#include <functional>

namespace siteshell::platform {

class ListRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    /// `onTap` is given the row itself, so that it can find the sheet or window it lies in.
    ListRow(QWidget *leading, const QString &title, const QColor &titleColor, std::function<void(QWidget *row)> onTap,
            QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    std::function<void(QWidget *row)> _onTap;
};

} // namespace siteshell::platform
