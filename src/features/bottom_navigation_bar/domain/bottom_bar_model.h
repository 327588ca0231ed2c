#pragma once
// The bottom bar's decisions: its entry list, the highlighted entry, the overflow sheet's size and
// what a tap does.

#include "features/config/domain/menu_item.h"
#include "features/config/presentation/p_nav_bottom_bar.h"

#include <QList>
#include <QUrl>

#include <optional>
#include <variant>

namespace siteshell {

/// The most entries the bar shows; with more, the fifth place becomes "More".
inline constexpr int kMaxBarEntries = 5;
/// Where "More" stands in the entry list.
inline constexpr int kMoreIndex = 4;

/// The configured entries, with "More" inserted at position 4 when there are more than five.
QList<MenuItem> buildEntryList(const SharedList<MenuItem> &menu);

/// The position of the first default entry in the configured list, -1 when there is none;
/// nothing when there is no list (the highlight then stays as it is).
std::optional<int> defaultEntryIndex(const PNavBottomBar *bar);

/// Whether the bar is shown at all.
bool showsBottomBar(const PNavBottomBar *bar);

/// The open size of the overflow sheet as a fraction of the area above the bar.
double computeTargetSize(int itemCount, double windowHeight, double bottomPadding);

struct ToggleOverflowSheet {};
struct OpenInWebView {
    QUrl url;
};
struct LaunchExternally {
    QUrl url;
};
struct ShareText {
    QString text;
};
struct NoAction {};
using BarEntryAction = std::variant<ToggleOverflowSheet, OpenInWebView, LaunchExternally, ShareText, NoAction>;

/// An entry whose link type the bar cannot follow.
class UnsupportedLinkType : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

/// What tapping the entry at `index` of `entries` does (the highlight is handled apart).
/// Throws UnsupportedLinkType for an unknown or absent link type, and the address parser's error.
BarEntryAction barEntryAction(const QList<MenuItem> &entries, int index);

} // namespace siteshell
