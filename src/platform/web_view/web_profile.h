#pragma once
// The program's browser profile, which every page of the program uses.

class QWebEngineProfile;

namespace siteshell::platform {

/// The program's persistent browser profile: named after the application and stored in the
/// per-user application data folder, so that logins, cookies, storage and the cache survive a restart.
QWebEngineProfile *persistentProfile();

/// At exit: deletes every window that is left, with its pages, and then the profile.
void releaseWebEngine();

} // namespace siteshell::platform
