#pragma once

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

namespace siteshell::platform {

/// A Material-style circular progress indicator of indeterminate length. It animates only while visible.
class CircularProgressIndicator : public QWidget {
    Q_OBJECT
public:
    explicit CircularProgressIndicator(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation _rotation;
    QColor _color = QColor(0xFF0D8E6A);
};

} // namespace siteshell::platform
