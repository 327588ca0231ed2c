#pragma once
// A paragraph of the widget kit that ends in a link: laid out and drawn as plain text with one
// coloured, underlined run, without the rich-text machinery (its document and HTML parser cost
// a millisecond at the first show, on the thread that starts the page).

#include <QLabel>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTextLayout>

namespace siteshell::platform {

/// `text` followed on the same line by the link `link`, which wraps with it when the width is
/// short. The link is followed with a click, or with Enter or Space once the paragraph has the
/// focus (reached with Tab); it then emits QLabel::linkActivated with `linkName`. Assistive
/// technology reads it as a label named by the whole text.
class LinkedParagraph : public QLabel {
    Q_OBJECT
public:
    LinkedParagraph(QString text, QString link, QString linkName, QColor linkColor, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    /// Where the link is drawn, one rectangle per line that it is on.
    QList<QRectF> linkRects() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    /// Lays the paragraph out at `width` unless it already is; returns its height.
    qreal layOut(qreal width) const;
    /// The paragraph's top in the widget: centred when the widget is taller.
    qreal top() const;
    bool isOnLink(QPointF position) const;

    QString _text;
    int _linkStart;
    int _linkLength;
    QString _linkName;
    QColor _linkColor;
    mutable QTextLayout _layout;
    mutable qreal _laidOutWidth = -1;
    mutable qreal _height = 0;
    mutable QList<QRectF> _linkRects;
    bool _pressedOnLink = false;
};

} // namespace siteshell::platform
