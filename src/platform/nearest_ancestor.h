#pragma once
// The nearest widget of a type above a widget: the page frame, sheet, shell or state-holder scope
// it lies in.

namespace siteshell::platform {

/// The nearest widget of type `T` among `widget` and its parents (`widget` itself first), or
/// nothing. `Widget` is QWidget or const QWidget.
template <typename T, typename Widget> T *nearestAncestor(Widget *widget)
{
    for (Widget *w = widget; w != nullptr; w = w->parentWidget()) {
        if (auto *found = dynamic_cast<T *>(w)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace siteshell::platform
