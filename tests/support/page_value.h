#pragma once
// Reads a value out of a page: what a script evaluates to there.

#include <QString>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

#include <memory>
#include <optional>

namespace siteshell::testing {

/// The result of `script` in `page` as text, waited for a short while (empty when none came).
inline QString pageValue(QWebEnginePage *page, const QString &script)
{
    // Shared with the callback, which may come after this function has given up.
    auto result = std::make_shared<std::optional<QString>>();
    page->runJavaScript(script, [result](const QVariant &value) { *result = value.toString(); });
    for (int waited = 0; waited < 1'000 && !result->has_value(); waited += 20) {
        QTest::qWait(20);
    }
    return result->value_or(QString());
}

} // namespace siteshell::testing
