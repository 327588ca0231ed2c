#pragma once
// The dimmed layer of the widget kit behind a drawer or a sheet.

#include <QWidget>

namespace siteshell::platform {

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

} // namespace siteshell::platform
