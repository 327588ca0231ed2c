/*
 * Shows the settings snapshot as one section for each origin and carries out the resets and the
 * clearing asked for there. The widgets made in the constructor stay for the life of the window,
 * while display() replaces the sections as a whole. Showing the window and finishing an action
 * both go through refresh() to load() and then display(). The actions are detached coroutines that
 * hold the window by QPointer, since it may be gone when they resume: they copy the repository
 * pointer before the first co_await and test `self` after it.
 */
#include "features/site_settings/presentation/site_settings_window.h"

#include "platform/async/detached.h"
#include "platform/preferences/shared_preferences.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace siteshell {
namespace {

QLabel *heading(const QString &text, qreal scale)
{
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * scale);
    label->setFont(font);
    // An origin is also passed here as a title, and plain text keeps it from being read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString percent(double factor)
{
    // Rounded to the nearest whole percent: 1.1 gives 110 and 0.333 gives 33. The no-break space
    // keeps number and sign on one line.
    return QString::number(std::lround(factor * 100)) + u"\u00A0%";
}

} // namespace

// Builds the lasting frame only. The zoom label has no text and the list no sections until
// showFor() starts a read and display() fills them.
SiteSettingsWindow::SiteSettingsWindow(std::shared_ptr<ISiteSettingsRepository> repository, QWidget *parent)
    : QDialog(parent), _repository(std::move(repository))
{
    setObjectName(QStringLiteral("siteSettings"));
    setWindowTitle(QStringLiteral("Site settings"));
    setAccessibleName(QStringLiteral("Site settings"));
    resize(560, 520);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    layout->addWidget(heading(QStringLiteral("Site settings"), 1.3));

    auto *zoomRow = new QHBoxLayout;
    _zoomLabel = new QLabel;
    _zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    zoomRow->addWidget(_zoomLabel, 1);
    _zoomReset = new QPushButton(QStringLiteral("Reset to 100\u00A0%"));
    _zoomReset->setObjectName(QStringLiteral("resetZoom"));
    _zoomReset->setAccessibleName(QStringLiteral("Reset the zoom of the pages to 100 percent"));
    connect(_zoomReset, &QPushButton::clicked, this, [this] { platform::startDetached(resetZoom(this)); });
    zoomRow->addWidget(_zoomReset);
    layout->addLayout(zoomRow);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("siteSettingsList"));
    // Lets the area resize the inner widget as sections come and go; otherwise it would keep the
    // size it was given.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // the controls inside take the focus, not the area
    _sections = new QWidget;
    _sectionsLayout = new QVBoxLayout(_sections);
    _sectionsLayout->setContentsMargins(0, 0, 0, 0);
    _sectionsLayout->setSpacing(16);
    scroll->setWidget(_sections);
    layout->addWidget(scroll, 1);

    _status = new QLabel;
    _status->setObjectName(QStringLiteral("siteSettingsStatus"));
    _status->setWordWrap(true);
    _status->setTextFormat(Qt::PlainText);
    // Takes no room until say() has something to tell.
    _status->hide();
    layout->addWidget(_status);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QPushButton *close = buttons->button(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("closeSiteSettings"));
    close->setAccessibleName(QStringLiteral("Close the site settings"));
    // The Close button has the reject role, so pressing it arrives as rejected() and ends the
    // dialog the same way as Escape.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void SiteSettingsWindow::showFor(const QString &pageOrigin)
{
    // A message about an earlier page would mislead on another one, so it goes; for the same
    // origin it stays. The comparison has to come before the assignment below.
    if (pageOrigin != _pageOrigin) {
        _status->hide();
    }
    _pageOrigin = pageOrigin;
    // The read is detached, so the window can appear with the previous sections, or none, and
    // change once the snapshot arrives.
    refresh();
    QDialog::show();
    // show() does nothing for a window that is already visible, so these two calls bring it
    // forward when it lies behind others.
    raise();
    activateWindow();
}

void SiteSettingsWindow::refresh()
{
    platform::startDetached(load(this));
}

// Reads may overlap and finish out of order. If read 1 is still waiting when a reset starts read
// 2, the counter stands at 2, so read 1 is dropped whenever it returns and cannot put old rows
// over new ones.
QCoro::Task<> SiteSettingsWindow::load(QPointer<SiteSettingsWindow> self)
{
    const int read = ++self->_readsStarted;
    // A share of its own keeps the repository alive through the wait, even if the window that
    // holds the other one is destroyed.
    const std::shared_ptr<ISiteSettingsRepository> repository = self->_repository;
    const SiteSettingsSnapshot snapshot = co_await repository->read(self->_pageOrigin);
    // `self` must be tested first, because the counter belongs to the window. An overtaken read
    // does not emit refreshed() either.
    if (self && read == self->_readsStarted) {
        self->display(snapshot);
        Q_EMIT self->refreshed();
    }
}

void SiteSettingsWindow::display(const SiteSettingsSnapshot &snapshot)
{
    _zoomLabel->setText(u"Zoom of the pages: " + percent(snapshot.zoom));
    // Uses the same rounding as percent(), so the button is off exactly when the label reads 100:
    // a factor of 1.004 counts as not zoomed.
    const bool zoomed = std::lround(snapshot.zoom * 100) != 100;
    _zoomReset->setEnabled(zoomed);
    // The focus stays where the user left it, as far as the new controls allow.
    const QString focused = QApplication::focusWidget() && _sections->isAncestorOf(QApplication::focusWidget())
                                ? QApplication::focusWidget()->accessibleName()
                                : QString();
    // takeAt() hands the layout item over, so it is deleted here, but the item does not own its
    // widget. The widget is hidden at once to leave the view, and deleted later because one of its
    // buttons may still be inside the click that led here.
    while (QLayoutItem *item = _sectionsLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    if (snapshot.origins.isEmpty()) {
        auto *empty = new QLabel(QStringLiteral("Nothing allowed or blocked yet"));
        empty->setObjectName(QStringLiteral("nothingYet"));
        _sectionsLayout->addWidget(empty);
    }
    // Goes by the origins rather than the rows, so an origin without rows still gets a section and
    // its clear button. Rows keep their order from the snapshot, and a row whose origin is not
    // listed is not shown.
    for (const QString &origin : snapshot.origins) {
        QList<SiteSettingRow> rows;
        for (const SiteSettingRow &row : snapshot.rows) {
            if (row.origin == origin) {
                rows.append(row);
            }
        }
        _sectionsLayout->addWidget(originSection(origin, rows));
    }
    // Shown now rather than at the layout's next turn, so that the focus can be given back at once.
    for (int index = 0; index < _sectionsLayout->count(); ++index) {
        if (QWidget *widget = _sectionsLayout->itemAt(index)->widget()) {
            widget->show();
        }
    }
    // Takes the spare height, so that a few sections stay at the top. The next call removes it
    // with the rest, as an item without a widget.
    _sectionsLayout->addStretch(1);
    if (!focused.isEmpty()) {
        for (QPushButton *button : _sections->findChildren<QPushButton *>()) {
            if (button->accessibleName() == focused && button->isEnabled()) {
                button->setFocus();
                break;
            }
        }
    }
}

// The section is returned without a parent; adding it to the layout of `_sections` gives it one,
// which then owns it and everything inside.
QWidget *SiteSettingsWindow::originSection(const QString &origin, const QList<SiteSettingRow> &rows)
{
    auto *section = new QFrame;
    section->setObjectName(QStringLiteral("originSection"));
    // Sections share one object name, and so do their buttons; this property tells them apart.
    section->setProperty("origin", origin);
    section->setFrameShape(QFrame::StyledPanel);
    section->setAccessibleName(origin);
    auto *layout = new QVBoxLayout(section);
    layout->setSpacing(8);
    QLabel *title = heading(origin, 1.0);
    title->setObjectName(QStringLiteral("originTitle"));
    layout->addWidget(title);
    // `_pageOrigin` is the origin this snapshot was read for: a later showFor() with another one
    // starts a newer read, and load() then drops this one.
    if (origin == _pageOrigin) {
        auto *hint = new QLabel(QStringLiteral("The page you are on"));
        hint->setObjectName(QStringLiteral("pageHint"));
        layout->addWidget(hint);
    }
    if (rows.isEmpty()) {
        auto *empty = new QLabel(QStringLiteral("Nothing allowed or blocked yet"));
        empty->setObjectName(QStringLiteral("nothingYet"));
        layout->addWidget(empty);
    } else {
        auto *grid = new QGridLayout;
        // The label column takes the spare width, which keeps answers and buttons lined up on the
        // right.
        grid->setColumnStretch(0, 1);
        grid->setHorizontalSpacing(16);
        int line = 0;
        for (const SiteSettingRow &row : rows) {
            auto *label = new QLabel(row.label);
            label->setTextFormat(Qt::PlainText);
            label->setObjectName(QStringLiteral("settingLabel"));
            auto *answer = new QLabel(answerText(row));
            answer->setObjectName(QStringLiteral("settingAnswer"));
            auto *reset = new QPushButton(QStringLiteral("Reset"));
            reset->setObjectName(QStringLiteral("resetSetting"));
            reset->setProperty("origin", origin);
            reset->setProperty("setting", row.name);
            // The visible text is "Reset" on each of these buttons, so the accessible name adds
            // the setting, its answer and the origin.
            reset->setAccessibleName(u"Reset " + row.label + u" (" + answerText(row) + u") for " + origin);
            // The row is captured by value because the list it comes from is gone once display()
            // returns. The class name is needed since the local button `reset` hides the method.
            connect(reset, &QPushButton::clicked, this,
                    [this, row] { platform::startDetached(SiteSettingsWindow::reset(this, row)); });
            grid->addWidget(label, line, 0);
            grid->addWidget(answer, line, 1);
            grid->addWidget(reset, line, 2);
            ++line;
        }
        layout->addLayout(grid);
    }
    auto *clear = new QPushButton(QStringLiteral("Clear this site's data\u2026"));
    clear->setObjectName(QStringLiteral("clearSiteData"));
    clear->setProperty("origin", origin);
    clear->setAccessibleName(u"Clear the data of " + origin);
    connect(clear, &QPushButton::clicked, this, [this, origin] { askToClear(origin); });
    auto *clearRow = new QHBoxLayout;
    clearRow->addStretch(1);
    clearRow->addWidget(clear);
    layout->addLayout(clearRow);
    return section;
}

// The row is taken by value, so the coroutine has its own copy: a rebuild during the wait can
// delete the button and the row its click handler captured.
QCoro::Task<> SiteSettingsWindow::reset(QPointer<SiteSettingsWindow> self, SiteSettingRow row)
{
    const std::shared_ptr<ISiteSettingsRepository> repository = self->_repository;
    try {
        co_await repository->reset(row);
    } catch (const platform::PreferenceWriteError &) {
        if (self) {
            self->say(u"The answer for " + row.label + u" could not be forgotten: the preferences cannot be written.");
        }
        // Passed on after the message, so the failure still reaches whoever started the coroutine.
        // The code below is skipped and the list is not read again.
        throw;
    }
    if (self) {
        self->say(row.label + u" for " + row.origin + u" was reset: the site will be asked again.");
        self->refresh();
    }
}

// Nothing is caught here: if the repository throws, neither the message nor the new read happens.
QCoro::Task<> SiteSettingsWindow::resetZoom(QPointer<SiteSettingsWindow> self)
{
    const std::shared_ptr<ISiteSettingsRepository> repository = self->_repository;
    co_await repository->resetZoom();
    if (self) {
        self->say(QStringLiteral("The pages are shown at 100\u00A0%."));
        self->refresh();
    }
}

// open() returns at once, so the answer is handled in finished(). Each question is a new box that
// deletes itself when closed.
void SiteSettingsWindow::askToClear(const QString &origin)
{
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Clear this site's data"),
                                u"Clear the data of " + origin + u'?', QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("clearSiteDataQuestion"));
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(QStringLiteral("This signs you out of the site. Its cookies and everything it stored on "
                                           "this computer are removed, and its open pages reload. The cache of "
                                           "downloaded files is emptied for every site."));
    QPushButton *confirm = box->addButton(QStringLiteral("Clear and sign out"), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("confirmClearSiteData"));
    QPushButton *cancel = box->addButton(QMessageBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancelClearSiteData"));
    // Enter and Escape both mean cancel, so clearing takes a deliberate choice of the other
    // button.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [this, box, confirm, origin] {
        // The clicked button is compared, not the result code, because a button added with its own
        // text has no standard code.
        if (box->clickedButton() == confirm) {
            platform::startDetached(clear(this, origin));
        }
    });
    box->open();
}

QCoro::Task<> SiteSettingsWindow::clear(QPointer<SiteSettingsWindow> self, QString origin)
{
    const std::shared_ptr<ISiteSettingsRepository> repository = self->_repository;
    // Runs before the first co_await, while the window that made the call still exists, so `self`
    // needs no test yet.
    self->say(u"Clearing the data of " + origin + u"\u2026");
    const platform::ClearedSiteData cleared = co_await repository->clearData(origin);
    if (!self) {
        co_return;
    }
    QStringList done;
    done.append(cleared.cookies == 1 ? QStringLiteral("1 cookie") : QString::number(cleared.cookies) + u" cookies");
    if (cleared.storageCleared) {
        done.append(QStringLiteral("its stored data"));
    }
    if (cleared.cacheCleared) {
        done.append(QStringLiteral("the cache"));
    }
    // With 3 cookies, storage cleared and the cache not, the list reads "3 cookies, its stored
    // data". An uncleared cache is merely left out, while uncleared storage gets a sentence of its
    // own.
    QString text = u"Cleared for " + origin + u": " + done.join(QStringLiteral(", ")) + u'.';
    if (!cleared.storageCleared) {
        text += QStringLiteral(" Its stored data could not be cleared.");
    }
    self->say(text);
    self->refresh();
}

// The message stays until the next one replaces it or showFor() comes with another origin; a
// refresh does not touch it.
void SiteSettingsWindow::say(const QString &text)
{
    _status->setText(text);
    _status->setAccessibleName(text);
    _status->show();
}

} // namespace siteshell
