#pragma once

#include <QWidget>

namespace siteshell {

/// The advertising slot around the screen's content area.
class IAdmobWidget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual QWidget *child() const = 0;
};

} // namespace siteshell
