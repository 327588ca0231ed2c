#pragma once
// Advertising is not part of this build: the slot shows its child unchanged, with nothing around it.

#include "features/admob/presentation/i_admob_widget.h"

namespace siteshell {

class AdmobWidget final : public IAdmobWidget {
    Q_OBJECT
public:
    explicit AdmobWidget(QWidget *child, QWidget *parent = nullptr);
    QWidget *child() const override { return _child; }

private:
    QWidget *_child;
};

} // namespace siteshell
