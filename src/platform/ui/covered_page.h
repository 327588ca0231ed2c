#pragma once
// The page's widget leaves out the parts that chrome lying over it hides. Every repaint of a
// widget repaints whatever overlaps it; the page draws a new frame up to 60 times a second, and
// without this each frame would paint the chrome over it again.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QSize>

class QWidget;

namespace siteshell::platform {

/// The shape a cover draws over the page, opaque in every pixel.
enum class CoverShape {
    rectangle,
    roundedRectangle, ///< corners rounded with `radius`
    roundedTop, ///< the top corners rounded with `radius`, the bottom ones square
};

class CoveredPage final : public QObject {
    Q_OBJECT
public:
    /// Leaves the covers' shapes out of `page` (its child; it goes with it).
    explicit CoveredPage(QWidget *page);

    /// The one that `page` has, made at the first call: one mask per page, whatever covers it.
    static CoveredPage *of(QWidget *page);

    /// `cover` lies over the page (a later sibling of it or of one of its ancestors): while it is
    /// shown it takes `shape` at its size as its mask, and the page leaves that region out. The
    /// cover must paint all of it opaquely: the page no longer draws there.
    void addCover(QWidget *cover, CoverShape shape = CoverShape::rectangle, int radius = 0);

    /// The region of the page that covers hide, in the page's coordinates.
    QRegion hidden() const { return _hidden; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Cover {
        QPointer<QWidget> widget;
        CoverShape shape;
        int radius;
    };

    void fitMask(const Cover &cover) const;
    void cutOut();

    QWidget *_page;
    QList<Cover> _covers;
    QRegion _hidden;
    QSize _maskedSize;
};

} // namespace siteshell::platform
