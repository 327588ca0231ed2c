#include "support/page_input.h"

#include "support/page_value.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QVariant>

#include <cmath>
#include <memory>

namespace siteshell::testing {
namespace {

/// The script's answer: the visible part of the element in the page's own pixels (left, top,
/// right, bottom), or null.
QString areaScript(const QString &selector)
{
    // The selector goes in as a JSON string, so that any quote in it stays the page's text.
    const QByteArray quoted = QJsonDocument(QJsonArray{selector}).toJson(QJsonDocument::Compact);
    return QStringLiteral("(function(selector){"
                          "var e = document.querySelector(selector); if (!e) return null;"
                          "var r = e.getBoundingClientRect();"
                          "var left = Math.max(r.left, 0), right = Math.min(r.right, innerWidth);"
                          "var top = Math.max(r.top, 0), bottom = Math.min(r.bottom, innerHeight);"
                          "if (right <= left || bottom <= top) return null;"
                          "var there = document.elementFromPoint((left + right) / 2, (top + bottom) / 2);"
                          "if (there !== e && !e.contains(there)) return null;"
                          "return [left, top, right, bottom]; })(%1[0])")
        .arg(QString::fromUtf8(quoted));
}

} // namespace

void waitForAFrameOf(QWebEnginePage *page)
{
    page->runJavaScript(
        QStringLiteral("requestAnimationFrame(() => requestAnimationFrame(() => { window.testFrameDrawn = true; }))"));
    auto drawn = std::make_shared<bool>(false);
    for (int waited = 0; waited < 5000 && !*drawn; waited += 20) {
        page->runJavaScript(QStringLiteral("window.testFrameDrawn === true"),
                            [drawn](const QVariant &result) { *drawn = result.toBool(); });
        QTest::qWait(20);
    }
}

std::optional<QRect> elementArea(QWebEngineView *view, const QString &selector, int waitMs)
{
    const QString script = areaScript(selector);
    for (int waited = 0;; waited += 100) {
        const std::optional<QVariant> answer = pageResult(view->page(), script);
        const QVariantList edges = answer ? answer->toList() : QVariantList();
        if (edges.size() == 4) {
            // The page's pixels are the widget's at zoom 1; the device's pixel ratio is the engine's own.
            const double zoom = view->page()->zoomFactor();
            const auto inView = [&](int x, int y) {
                return QPoint(int(std::lround(edges[x].toDouble() * zoom)),
                              int(std::lround(edges[y].toDouble() * zoom)));
            };
            QWidget *input = view->focusProxy();
            const QPoint offset = input->mapFromGlobal(view->mapToGlobal(QPoint(0, 0)));
            // The right and bottom edges lie just outside the element.
            return QRect(inView(0, 1) + offset, inView(2, 3) + offset - QPoint(1, 1));
        }
        if (waited >= waitMs) {
            return std::nullopt;
        }
        QTest::qWait(100);
    }
}

std::optional<QPoint> elementCentre(QWebEngineView *view, const QString &selector, int waitMs)
{
    const std::optional<QRect> area = elementArea(view, selector, waitMs);
    if (!area) {
        return std::nullopt;
    }
    return area->center();
}

bool clickElement(QWebEngineView *view, const QString &selector, Qt::MouseButton button)
{
    waitForAFrameOf(view->page());
    const std::optional<QPoint> centre = elementCentre(view, selector);
    if (!centre) {
        qWarning("No element shown for the selector %s", qPrintable(selector));
        return false;
    }
    QTest::mouseClick(view->focusProxy(), button, {}, *centre);
    return true;
}

bool clickElementUntil(QWebEngineView *view, const QString &selector, const std::function<bool()> &done)
{
    if (!clickElement(view, selector)) {
        return false;
    }
    for (int attempt = 1;; ++attempt) {
        for (int waited = 0; waited < 500 && !done(); waited += 50) {
            QTest::qWait(50);
        }
        if (done() || attempt == 10) {
            return done();
        }
        waitForAFrameOf(view->page());
        const std::optional<QPoint> centre = elementCentre(view, selector, 0);
        if (!centre) {
            // The element went with its page: the click did land, and what it caused is under way.
            return QTest::qWaitFor(done, 5'000);
        }
        QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, *centre);
    }
}

} // namespace siteshell::testing
