#pragma once
// The application shell: theme, locale and the one home screen under the route "/".

#include "platform/ui/theme.h"

#include <QList>
#include <QLocale>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace siteshell::platform {

/// The supported locale that best matches `requested`: same language and territory, then same
/// language, then the first supported one. With one supported locale that one always wins.
QLocale resolveLocale(const QLocale &requested, const QList<QLocale> &supported);

struct AppShellSettings {
    Theme theme;
    /// Nothing means the system's locale, resolved against the supported ones.
    std::optional<QLocale> locale;
    QList<QLocale> supportedLocales;
    /// Told the name of every page route that is shown.
    std::vector<std::function<void(const QString &routeName)>> routeObservers;
    /// Wraps the home screen before it is placed; nothing means the home screen as it is.
    std::function<QWidget *(QWidget *home)> builder;
};

class AppShell : public QWidget {
    Q_OBJECT
public:
    static constexpr char16_t kHomeRoute[] = u"/";

    /// `makeHome` builds the home screen as a child of the shell, so that the home screen can
    /// find what the widgets above it provide while it is being built.
    AppShell(AppShellSettings settings, const std::function<QWidget *(QWidget *parent)> &makeHome,
             QWidget *parent = nullptr);

    const Theme &theme() const { return _settings.theme; }
    QWidget *home() const { return _home; }

private:
    AppShellSettings _settings;
    QWidget *_home;
};

} // namespace siteshell::platform
