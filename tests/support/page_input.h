#pragma once
// The user's clicks on the elements of a page: found by a selector, clicked where the page draws
// them, with real input events.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>
#include <optional>

namespace siteshell::testing {

/// Waits until `page` has drawn a frame (its second animation frame has come; a page out of
/// sight draws none), or five seconds at most.
void waitForAFrameOf(QWebEnginePage *page);

/// The visible part of the element that `selector` finds in the page of `view`, in the
/// coordinates of the widget that takes the view's mouse (the page's zoom counted in). None while
/// there is no such element, or none of it is in sight, or another one covers its middle; waits
/// up to `waitMs` for it.
std::optional<QRect> elementArea(QWebEngineView *view, const QString &selector, int waitMs = 5'000);

/// The middle of elementArea().
std::optional<QPoint> elementCentre(QWebEngineView *view, const QString &selector, int waitMs = 5'000);

/// A real click on the middle of the element that `selector` finds: a press and a release on the
/// view's input widget, so that the page gets the user activation that a script's click lacks.
/// It waits for a frame of the page first: the engine drops input that comes before the page has
/// been drawn. False, with a warning that names the selector, when the element is not shown.
bool clickElement(QWebEngineView *view, const QString &selector, Qt::MouseButton button = Qt::LeftButton);

/// Real clicks on the element until `done` holds: the first click can come before the page takes
/// input, so one click alone makes a test that fails now and then.
bool clickElementUntil(QWebEngineView *view, const QString &selector, const std::function<bool()> &done);

} // namespace siteshell::testing
