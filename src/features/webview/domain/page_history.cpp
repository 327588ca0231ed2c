/*
 * Formats the lines for a load start and appends its address to a list that only grows, with the
 * index on the last entry. loadStartLine() changes nothing, so before the first record() it
 * reports -1 and 0.
 */
#include "features/webview/domain/page_history.h"

namespace siteshell {

QString PageHistory::loadStartLine(const std::optional<platform::WebUri> &url) const
{
    return u"onLoadStart: " + (url ? url->toString() : QStringLiteral("null")) + u", " +
           QString::number(_historyIndex) + u", " + QString::number(_history.size());
}

QStringList PageHistory::record(const std::optional<platform::WebUri> &url)
{
    if (!url) {
        return {};
    }
    _history.append(*url);
    _historyIndex = static_cast<int>(_history.size()) - 1;
    QStringList texts;
    for (const platform::WebUri &entry : std::as_const(_history)) {
        texts.append(entry.toString());
    }
    _isNavigatedBack = false;
    return {QStringLiteral("onLoadStart: not in history"), u"history: " + texts.join(QStringLiteral(", "))};
}

} // namespace siteshell
