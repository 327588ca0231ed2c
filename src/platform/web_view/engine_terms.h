#pragma once
// The engine's terms in the web view component's own words: navigation kinds, devices, failures
// and addresses.

#include "platform/web_view/web_view.h"

#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEnginePermission>

namespace siteshell::platform {

NavigationAction::Kind kindOf(QWebEnginePage::NavigationType type);

NewWindowRequest::Kind kindOf(QWebEnginePage::WebWindowType type);

PermissionResourceType resourceOf(QWebEnginePermission::PermissionType type);

/// What kind of failure the engine reports: the network (the site could not be reached), its
/// certificate, the server's own answer, or a load given up on purpose.
WebResourceError::Kind failureKind(QWebEngineLoadingInfo::ErrorDomain domain, int code);

/// The engine's name of a feature a page asks for ("camera", "notifications", ...).
QString featureName(QWebEnginePermission::PermissionType type);

/// The address as the component reports it; none for the empty address.
std::optional<WebUri> addressOf(const QUrl &url);

} // namespace siteshell::platform
