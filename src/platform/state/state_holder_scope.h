#pragma once
// A widget that makes one state holder reachable by its type from every widget below it.

#include "platform/nearest_ancestor.h"
#include "platform/state/state_holder.h"
#include "platform/type_name.h"

#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeinfo>
#include <utility>

namespace siteshell::platform {

/// Obtains its holder lazily, at the first lookup from below, and closes it when destroyed.
/// The scope hosts one child widget that fills it.
template <typename Holder> class StateHolderScope : public QWidget {
public:
    using Obtain = std::function<std::shared_ptr<Holder>()>;

    explicit StateHolderScope(Obtain obtain, QWidget *parent = nullptr) : QWidget(parent), _obtain(std::move(obtain))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }

    ~StateHolderScope() override
    {
        if (_holder) {
            _holder->close();
        }
    }

    void setChild(QWidget *child) { layout()->addWidget(child); }

    const std::shared_ptr<Holder> &holder()
    {
        if (!_holder) {
            _holder = _obtain();
        }
        return _holder;
    }

private:
    Obtain _obtain;
    std::shared_ptr<Holder> _holder;
};

/// The holder of the nearest scope of type `Holder` above `widget` (the widget itself included).
/// Throws when there is none: a widget placed outside its scope is a programming error.
template <typename Holder> std::shared_ptr<Holder> lookUpStateHolder(QWidget *widget)
{
    if (auto *scope = nearestAncestor<StateHolderScope<Holder>>(widget)) {
        return scope->holder();
    }
    throw std::logic_error("no state-holder scope for " + readableTypeName(typeid(Holder)) + " above this widget");
}

} // namespace siteshell::platform
