/*
 * Settles the locale, builds the home screen inside the shell and reports the home route to the
 * observers. It also finds the theme for a widget: that of the nearest shell above it, else a
 * shared default.
 */
#include "platform/ui/app_shell.h"

#include "platform/nearest_ancestor.h"

#include <QPalette>
#include <QVBoxLayout>

#include <utility>

namespace siteshell::platform {

QLocale resolveLocale(const QLocale &requested, const QList<QLocale> &supported)
{
    if (supported.isEmpty()) {
        return requested;
    }
    for (const QLocale &locale : supported) {
        if (locale.language() == requested.language() && locale.territory() == requested.territory()) {
            return locale;
        }
    }
    // With en_US and de_DE supported, de_AT matches nothing above and gets de_DE here; fr_FR falls
    // through to en_US.
    for (const QLocale &locale : supported) {
        if (locale.language() == requested.language()) {
            return locale;
        }
    }
    return supported.first();
}

void useLightTheme(QWidget *window)
{
    // The palette the toolkit derives from its light grey: black text on white and light grey.
    window->setPalette(QPalette(QColor::fromRgba(colors::lightWindow)));
}

const Theme &Theme::of(const QWidget *widget)
{
    if (const auto *shell = nearestAncestor<const AppShell>(widget)) {
        return shell->theme();
    }
    static const Theme defaultTheme;
    return defaultTheme;
}

AppShell::AppShell(AppShellSettings settings, const std::function<QWidget *(QWidget *parent)> &makeHome,
                   QWidget *parent)
    : QWidget(parent), _settings(std::move(settings))
{
    setObjectName(QStringLiteral("appShell"));
    // Reads _settings, as the parameter has already been moved from.
    const QLocale locale = resolveLocale(_settings.locale.value_or(QLocale::system()), _settings.supportedLocales);
    // The locale is set before the home screen is built, so widgets created there start with it.
    QLocale::setDefault(locale);
    setLocale(locale);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _home = makeHome(this);
    // A builder's wrapper goes into the layout, while _home still points to the bare home screen.
    layout->addWidget(_settings.builder ? _settings.builder(_home) : _home);

    for (const auto &observe : _settings.routeObservers) {
        observe(QString::fromUtf16(kHomeRoute));
    }
}

} // namespace siteshell::platform
