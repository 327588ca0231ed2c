/*
 * Holds the bar's rules as plain functions without widgets or state. buildEntryList() makes the
 * list whose positions barEntryAction() and computeTargetSize() work with, "More" included.
 */
#include "features/bottom_navigation_bar/domain/bottom_bar_model.h"

#include "features/webview/domain/address_parsing.h"

#include <algorithm>

namespace siteshell {

QList<MenuItem> buildEntryList(const SharedList<MenuItem> &menu)
{
    QList<MenuItem> entries = menu ? *menu : QList<MenuItem>();
    if (entries.size() > kMaxBarEntries) {
        MenuItem more;
        more.name = QStringLiteral("More");
        more.is_default = false;
        // Six configured entries become seven: "More" takes index 4 and the fifth configured entry
        // moves to 5. Exactly five stay unchanged.
        entries.insert(kMoreIndex, more);
    }
    return entries;
}

std::optional<int> defaultEntryIndex(const PNavBottomBar *bar)
{
    if (!bar || !bar->menu) {
        return std::nullopt;
    }
    for (qsizetype i = 0; i < bar->menu->size(); ++i) {
        if (bar->menu->at(i).is_default.value_or(false)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool showsBottomBar(const PNavBottomBar *bar)
{
    return bar && bar->menu && !bar->menu->isEmpty() && bar->enable_bottom_bar.value_or(true);
}

double computeTargetSize(int itemCount, double windowHeight, double bottomPadding)
{
    const int extra = itemCount - kMaxBarEntries;
    if (extra <= 0) {
        return 0.0;
    }
    // Rounds up to full rows of three: 3 extra entries give 5 / 3 = 1 row, 4 give 6 / 3 = 2.
    const int rows = (extra + 2) / 3;
    const double height = rows * 100.0 + (rows - 1) * 10.0 + 46.0;
    const double available = windowHeight - 50.0 - bottomPadding;
    // With a window height of 800 and no padding, 750 is available: one row needs 146, about 0.19,
    // while three rows need 366, about 0.49, and are cut to 0.4.
    return std::clamp(height / available, 0.0, 0.4);
}

BarEntryAction barEntryAction(const QList<MenuItem> &entries, int index)
{
    const bool isOverflow = entries.size() > kMaxBarEntries;
    if (isOverflow && index == kMoreIndex) {
        return ToggleOverflowSheet{};
    }
    // `index` must lie within `entries`, the list with "More" in it, not the configured one.
    const MenuItem &entry = entries.at(index);
    // Checked before the link type, so an entry without a link does nothing even when its type is
    // unknown or absent.
    if (!entry.link) {
        return NoAction{};
    }
    const QString &link = *entry.link;
    if (!entry.link_type || *entry.link_type == LinkType::unknown) {
        throw UnsupportedLinkType(
            "Unsupported link type: " +
            (entry.link_type ? textForm(*entry.link_type) : QStringLiteral("null")).toStdString());
    }
    switch (*entry.link_type) {
    case LinkType::share: return ShareText{link};
    case LinkType::custom: return OpenInWebView{parseLink(link)};
    case LinkType::email: return LaunchExternally{parseLink(u"mailto:" + link)};
    case LinkType::call: return LaunchExternally{parseLink(u"tel:" + link)};
    // Already refused above; named here so that the switch covers the value.
    case LinkType::unknown: break;
    }
    return NoAction{};
}

} // namespace siteshell
