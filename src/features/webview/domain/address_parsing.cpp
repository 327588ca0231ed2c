/*
 * Parses address text strictly or tolerantly and picks the text the screen starts with. Empty
 * input gives an empty QUrl rather than an exception, so callers must expect both outcomes.
 * startAddressText() only chooses a text and does not check that it parses.
 */
#include "features/webview/domain/address_parsing.h"

namespace siteshell {

QUrl parseUri(const QString &text)
{
    if (text.isEmpty()) {
        return {};
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) {
        throw UriFormatError("Invalid URI \"" + text.toStdString() + "\": " + url.errorString().toStdString());
    }
    return url;
}

QUrl parseLink(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    const QUrl url(trimmed, QUrl::TolerantMode);
    if (!url.isValid()) {
        // Quotes the text as it was given, before trimming.
        throw UriFormatError("Invalid URI \"" + text.toStdString() + "\": " + url.errorString().toStdString());
    }
    return url;
}

QString startAddressText(const std::shared_ptr<const Config> &config, const QString &homeUrl)
{
    // Here an absent enable_bottom_bar counts as false (the bar itself shows when it is absent).
    const bool barTakesPart = config && config->navBottomBar && config->navBottomBar->enable_bottom_bar.value_or(false);
    if (barTakesPart && config->navBottomBar->menu) {
        for (const MenuItem &item : *config->navBottomBar->menu) {
            // A default entry without a link is passed over, and a later default entry can still
            // be chosen.
            if (item.is_default.value_or(false) && item.link) {
                return *item.link;
            }
        }
    }
    return homeUrl;
}

} // namespace siteshell
