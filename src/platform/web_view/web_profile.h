#pragma once
// The marks by which the scripts of the program's browser profile report back in a page's console
// (the profile itself is declared with the component, in web_view.h).

namespace siteshell::platform {

/// Starts the console line by which a page's blocked window is reported; the engine tells the
/// program nothing of the windows its blocker refuses.
inline constexpr char16_t kPopupBlockedMark[] = u"\u2063siteshell:popup-blocked ";

/// Starts the console line by which a page sets or clears its badge.
inline constexpr char16_t kBadgeMark[] = u"\u2063siteshell:badge ";

} // namespace siteshell::platform
