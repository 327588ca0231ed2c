/*
 * Runs the registrations in list order and turns whatever one throws into a printed line, so that
 * the loop goes on to the next.
 */
#include "platform/plugins/plugin_registration.h"

#include "platform/async/detached.h"
#include "platform/console.h"

#include <exception>

namespace siteshell::platform {

void registerPlugins(const std::vector<PluginRegistration> &registrations, const QString &buildManifest)
{
    for (const PluginRegistration &registration : registrations) {
        try {
            // An empty function throws std::bad_function_call here and is reported like any other
            // failure.
            registration.registerWith();
        } catch (...) {
            const QString line =
                u'`' + registration.packageName + u"` threw an error: " + describeError(std::current_exception()) +
                u". The app may not function as expected until you remove this plugin from " + buildManifest;
            printLine(line);
        }
    }
}

} // namespace siteshell::platform
