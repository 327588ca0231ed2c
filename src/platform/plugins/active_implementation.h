#pragma once
// The slot through which plug-in registration installs a platform component's implementation.

#include "platform/type_name.h"

#include <memory>
#include <stdexcept>
#include <utility>

namespace siteshell::platform {

class NoActiveImplementation : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One active implementation per platform interface, installed at start-up by plug-in registration.
/// Calls on a component whose registration failed fail here, with an error naming the interface.
template <typename Interface> class ActiveImplementation {
public:
    static Interface &get()
    {
        if (!slot()) {
            throw NoActiveImplementation("No implementation of " + readableTypeName(typeid(Interface)) +
                                         " is registered for this platform");
        }
        return *slot();
    }

    static std::shared_ptr<Interface> shared()
    {
        get();
        return slot();
    }

    static bool isInstalled() { return slot() != nullptr; }

    static void install(std::shared_ptr<Interface> implementation) { slot() = std::move(implementation); }

private:
    static std::shared_ptr<Interface> &slot()
    {
        static std::shared_ptr<Interface> active;
        return active;
    }
};

} // namespace siteshell::platform
