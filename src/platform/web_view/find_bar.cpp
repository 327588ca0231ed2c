/*
 * Runs a text search through the engine's page and shows the count that the engine reports.
 * Typing, the arrow buttons and Enter all lead to find(), which only starts a search; the answer
 * comes later through findTextFinished to showResult(), which writes the label. Whether an answer
 * still counts is judged when it arrives, by the input's text and the bar's hidden state.
 */
#include "platform/web_view/find_bar.h"

#include "platform/ui/material_icons.h"
#include "platform/ui/theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace siteshell::platform {

// The child widgets are made without a parent; adding them to the row hands them to the bar, which
// deletes them. The page is only pointed to and is used without a null check.
FindBar::FindBar(QWebEnginePage *page, QWidget *parent) : QWidget(parent), _page(page)
{
    setObjectName(QStringLiteral("findBar"));
    setFixedSize(360, 52);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 4, 4);
    row->setSpacing(0);
    _input = new QLineEdit;
    _input->setObjectName(QStringLiteral("findInput"));
    _input->setPlaceholderText(QStringLiteral("Find in page"));
    _input->setAccessibleName(QStringLiteral("Find in page"));
    _input->setFrame(false);
    _input->installEventFilter(this);
    _matches = new QLabel;
    _matches->setObjectName(QStringLiteral("findMatches"));
    _matches->setStyleSheet(u"color: " + colors::styleSheetColor(colors::secondaryText) + u"; padding: 0 8px;");
    const QColor iconColor = QColor::fromRgba(colors::icon);
    auto *previous = new IconButton(MaterialIcon::keyboard_arrow_up, iconColor);
    auto *next = new IconButton(MaterialIcon::keyboard_arrow_down, iconColor);
    auto *closeButton = new IconButton(MaterialIcon::close, iconColor);
    previous->setObjectName(QStringLiteral("findPrevious"));
    next->setObjectName(QStringLiteral("findNext"));
    closeButton->setObjectName(QStringLiteral("findClose"));
    previous->setToolTip(QStringLiteral("Previous match (Shift+Enter)"));
    next->setToolTip(QStringLiteral("Next match (Enter)"));
    closeButton->setToolTip(QStringLiteral("Close (Escape)"));
    previous->setAccessibleName(QStringLiteral("Previous match"));
    next->setAccessibleName(QStringLiteral("Next match"));
    closeButton->setAccessibleName(QStringLiteral("Close find"));
    row->addWidget(_input, 1);
    row->addWidget(_matches);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(closeButton);

    // textEdited reports the user's edits only; a text set by the program would start no search.
    connect(_input, &QLineEdit::textEdited, this, [this] { find(false); });
    connect(previous, &IconButton::clicked, this, [this] { find(true); });
    connect(next, &IconButton::clicked, this, [this] { find(false); });
    connect(closeButton, &IconButton::clicked, this, &FindBar::close);
    connect(_page, &QWebEnginePage::findTextFinished, this, &FindBar::showResult);
    hide();
}

void FindBar::open()
{
    show();
    raise();
    _input->setFocus(Qt::ShortcutFocusReason);
    _input->selectAll();
    // close() leaves the text in the input, so a bar reopened with "cat" searches for it at once
    // and brings back the highlight and the count.
    if (!_input->text().isEmpty()) {
        find(false);
    }
}

void FindBar::close()
{
    // Hidden first, so that showResult() drops an answer arriving from here on and the cleared
    // label stays empty.
    hide();
    _page->findText(QString()); // clears the highlight
    _matches->clear();
    if (QWebEngineView *view = QWebEngineView::forPage(_page)) {
        view->setFocus(Qt::OtherFocusReason);
    }
}

QString FindBar::matchesText() const
{
    return _matches->text();
}

void FindBar::find(bool backward)
{
    const QString text = _input->text();
    if (text.isEmpty()) {
        _page->findText(QString());
        _matches->clear();
        return;
    }
    // Asking for the same text again moves on to the next or previous match. The label keeps its
    // old count until the answer comes.
    _page->findText(text, backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags());
}

void FindBar::showResult(const QWebEngineFindTextResult &result)
{
    // isHidden() is about the bar itself: it stays false while only the window around it is
    // hidden, so a count that arrives then is still written.
    if (_input->text().isEmpty() || isHidden()) {
        return;
    }
    _matches->setText(QString::number(result.activeMatch()) + u" of " + QString::number(result.numberOfMatches()));
}

// Sees the input's keys before the input does. Returning true ends the key's handling here, so
// neither the input nor a parent acts on Escape or Enter.
bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _input && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            find(key->modifiers().testFlag(Qt::ShiftModifier));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The rounded corners are its mask over the page; the pixels that the mask keeps outside the
    // outline are white too, as the card.
    painter.fillRect(rect(), Qt::white);
    QPainterPath card;
    // Half a pixel inwards, the one-pixel line covers whole pixels: at 360 by 52 the path runs
    // from 0.5 to 359.5 across and from 0.5 to 51.5 down.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
    painter.setPen(Qt::black);
    painter.drawPath(card);
}

} // namespace siteshell::platform
