#pragma once
// Reads a value out of a page: what a script evaluates to there.

#include <QString>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

#include <memory>
#include <optional>

namespace siteshell::testing {

/// What `script` evaluates to in `page`, waited for a second at most (none when no answer came).
inline std::optional<QVariant> pageResult(QWebEnginePage *page, const QString &script)
{
    // Shared with the callback, which may come after this function has given up.
    auto result = std::make_shared<std::optional<QVariant>>();
    page->runJavaScript(script, [result](const QVariant &value) { *result = value; });
    for (int waited = 0; waited < 1'000 && !result->has_value(); waited += 20) {
        QTest::qWait(20);
    }
    return *result;
}

/// The result of `script` in `page` as text, waited for a short while (empty when none came).
inline QString pageValue(QWebEnginePage *page, const QString &script)
{
    const std::optional<QVariant> result = pageResult(page, script);
    return result ? result->toString() : QString();
}

} // namespace siteshell::testing
