/*
 * Keeps an optional override in a function-local static that both functions share; homeAddress()
 * gives the built-in address as long as none is set.
 */
#include "features/webview/domain/home_address.h"

#include "build_settings.h"

#include <optional>

namespace siteshell {
namespace {

std::optional<QString> &namedForThisRun()
{
    static std::optional<QString> address;
    return address;
}

} // namespace

QString homeAddress()
{
    return namedForThisRun().value_or(QString::fromUtf8(build_settings::kHomeUrl));
}

void setHomeAddressOfThisRun(QString address)
{
    namedForThisRun() = std::move(address);
}

} // namespace siteshell
