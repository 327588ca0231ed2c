#pragma once

#include "platform/ui/theme.h"

#include <QColor>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace siteshell::platform {

/// A Material-style circular progress indicator of indeterminate length. It shows its arc from the
/// first frame but turns only while visible, and only once it has been visible for a moment:
/// every frame it draws makes the window composite again, which takes time from the page's own
/// start, so a fast load costs one frame of it.
class CircularProgressIndicator : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGraceMs = 1000;
    static constexpr int kFrameMs = 33;

    explicit CircularProgressIndicator(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer _grace;
    QTimer _frames;
    QElapsedTimer _spinning;
    QColor _color = QColor::fromRgba(colors::accent);
};

} // namespace siteshell::platform
