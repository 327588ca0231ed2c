#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace siteshell {

/// A web permission that the configuration may allow the page to be granted.
enum class AppPermission { foregroundLocation, backgroundLocation, camera, microphone };

/// "AppPermission.camera".
QString textForm(AppPermission permission);

/// Lists of the configuration are shared by reference with every reader; null means absent.
template <typename T> using SharedList = std::shared_ptr<const QList<T>>;

/// "[AppPermission.camera, AppPermission.microphone]"; "[]" for an empty list.
QString textForm(const QList<AppPermission> &permissions);

} // namespace siteshell
