/*
 * Draws the header bar and fills it with buttons and text according to the layout functions.
 * setInputs replaces everything the bar depends on and rebuilds its row, while setPage changes
 * only the address and title and writes them into the existing labels. Both store their values in
 * _inputs, which painting, rebuilding and the action sheet read. The buttons run the callbacks
 * given with the inputs, except the kebab button, which opens a sheet of actions on the current
 * address.
 */
#include "features/webview_header/presentation/webview_header_widget.h"

#include "core/link_actions.h"
#include "features/webview/domain/address_parsing.h"
#include "features/webview_header/presentation/header_layout.h"
#include "platform/async/detached.h"
#include "platform/ui/elided_label.h"
#include "platform/ui/layouts.h"
#include "platform/ui/list_row.h"
#include "platform/ui/material_icons.h"
#include "platform/ui/message_bar.h"
#include "platform/ui/modal_bottom_sheet.h"
#include "platform/ui/theme.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace siteshell {
namespace {

/// One entry of the action sheet: a leading icon and a title.
platform::ListRow *sheetRow(platform::MaterialIcon icon, const QString &title, std::function<void(QWidget *row)> action)
{
    auto *iconLabel = new platform::IconLabel(icon, 24, QColor::fromRgba(platform::colors::icon));
    auto *row = new platform::ListRow(iconLabel, title, Qt::black, std::move(action));
    // The title doubles as the object name, so changing the wording also changes the name the row
    // is found by.
    row->setObjectName(title);
    return row;
}

QColor withOpacity(QColor color, double opacity)
{
    // Replaces the alpha instead of scaling it: a half-transparent colour given 0.7 comes out at
    // 0.7, not 0.35.
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

} // namespace

AppHeaderWidget::AppHeaderWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("appHeader"));
    setFixedHeight(kHeight);
    // rebuild() casts layout() to QHBoxLayout, so this row must stay the widget's layout, and of
    // this type.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(0);
}

void AppHeaderWidget::setInputs(HeaderInputs inputs)
{
    _inputs = std::move(inputs);
    rebuild();
    // The colours are read from _inputs at paint time, so a change of colour alone needs a repaint
    // too.
    update();
}

void AppHeaderWidget::setPage(const QString &currentUrl, const std::optional<QString> &currentTitle)
{
    // Stored even when neither label exists: the next rebuild and the action sheet take the
    // address from here.
    _inputs.currentUrl = currentUrl;
    _inputs.currentTitle = currentTitle;
    // The labels are found by the object names textColumn() gives them. A line that is switched
    // off has no label and is skipped.
    if (auto *title = findChild<platform::ElidedLabel *>(QStringLiteral("headerTitle"))) {
        title->setFullText(headerTitleText(_inputs.design, currentTitle));
    }
    if (auto *address = findChild<platform::ElidedLabel *>(QStringLiteral("headerAddress"))) {
        address->setFullText(currentUrl);
    }
}

void AppHeaderWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), _inputs.design.background_color.value_or(platform::Theme::of(this).primaryColor));
    // Painted after the background, which would otherwise cover it: a line one pixel high along
    // the bottom edge. Without a border colour there is no line.
    if (_inputs.design.border_color) {
        painter.fillRect(QRect(0, height() - 1, width(), 1), *_inputs.design.border_color);
    }
}

QWidget *AppHeaderWidget::textColumn(Qt::Alignment alignment, bool fixedWidth)
{
    // The pointer looks into _inputs and is used only during this call; it is null when no popup
    // menus are configured.
    const HeaderSwitches switches = headerSwitches(_inputs.design, _inputs.popupMenus ? &*_inputs.popupMenus : nullptr);
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("headerTextColumn"));
    // Beside the buttons the column has a set width. In the middle it has none, so that the row's
    // stretch can size it.
    if (fixedWidth) {
        column->setFixedWidth(kTextColumnWidth);
    }
    auto *lines = new QVBoxLayout(column);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    // This stretch and the one after the lines share the spare height, which keeps one line or two
    // vertically centred.
    lines->addStretch();
    const QColor textColor = _inputs.design.text_color.value_or(Qt::black);
    if (switches.titleLine) {
        auto *title = new platform::ElidedLabel(headerTitleText(_inputs.design, _inputs.currentTitle), alignment);
        title->setObjectName(QStringLiteral("headerTitle"));
        QFont font = title->font();
        font.setPixelSize(16);
        font.setWeight(QFont::Bold);
        title->setFont(font);
        QPalette palette = title->palette();
        palette.setColor(QPalette::WindowText, textColor);
        title->setPalette(palette);
        lines->addWidget(title);
    }
    if (switches.addressLine) {
        auto *address = new platform::ElidedLabel(_inputs.currentUrl, alignment);
        address->setObjectName(QStringLiteral("headerAddress"));
        QFont font = address->font();
        font.setPixelSize(14);
        address->setFont(font);
        QPalette palette = address->palette();
        // The address uses the title's colour at 70 percent opacity, so it follows a configured
        // text colour without a setting of its own.
        palette.setColor(QPalette::WindowText, withOpacity(textColor, 0.7));
        address->setPalette(palette);
        lines->addWidget(address);
    }
    lines->addStretch();
    return column;
}

void AppHeaderWidget::rebuild()
{
    auto *row = static_cast<QHBoxLayout *>(layout());
    platform::clearLayoutLater(row);
    const HeaderSwitches switches = headerSwitches(_inputs.design, _inputs.popupMenus ? &*_inputs.popupMenus : nullptr);
    const HeaderPlacement placement = headerPlacement(switches);
    const QColor iconColor = _inputs.design.icon_color.value_or(Qt::black);
    // Centre falls under AlignLeft here without effect: that placement puts no textColumn in its
    // start or end list, and the middle column is given AlignHCenter directly.
    const Qt::Alignment columnAlignment = switches.alignment == TitleAlignment::right ? Qt::AlignRight : Qt::AlignLeft;

    auto addButton = [&](platform::MaterialIcon icon, const char *name, const QString &label,
                         std::function<void()> run) {
        auto *button = new platform::IconButton(icon, iconColor);
        button->setObjectName(QLatin1String(name));
        // The icon alone says nothing to a screen reader: the name says what the button does.
        button->setAccessibleName(label);
        button->setToolTip(label);
        // The connection keeps its own copy of the callback, so new callbacks take effect only
        // through a rebuild. An empty one is allowed and makes the click do nothing; calling it
        // unchecked would throw.
        connect(button, &platform::IconButton::clicked, this, [run = std::move(run)] {
            if (run) {
                run();
            }
        });
        row->addWidget(button);
    };
    auto addItem = [&](HeaderItem item) {
        using platform::MaterialIcon;
        switch (item) {
        case HeaderItem::menu:
            addButton(MaterialIcon::menu, "headerMenu", QStringLiteral("Open menu"), _inputs.onMenuPressed);
            break;
        case HeaderItem::back:
            addButton(MaterialIcon::arrow_back, "headerBack", QStringLiteral("Back"), _inputs.onBackPressed);
            break;
        case HeaderItem::forward:
            addButton(MaterialIcon::arrow_forward, "headerForward", QStringLiteral("Forward"),
                      _inputs.onForwardPressed);
            break;
        case HeaderItem::kebab:
            // Goes through this widget instead of a stored callback, so the sheet gets the address
            // setPage stored last, even if the bar was not rebuilt since.
            addButton(MaterialIcon::more_vert, "headerKebab", QStringLiteral("More actions"),
                      [this] { _onKebabMenuPressed(); });
            break;
        case HeaderItem::gap: row->addSpacing(8); break;
        case HeaderItem::textColumn: row->addWidget(textColumn(columnAlignment, /*fixedWidth=*/true)); break;
        }
    };

    for (const HeaderItem item : placement.start) {
        addItem(item);
    }
    // Exactly one item has stretch 1, either the centred column or empty space. It takes the width
    // the others leave, which pushes the start items to the left edge and the end items to the
    // right.
    if (placement.centredTextColumn) {
        row->addWidget(textColumn(Qt::AlignHCenter, /*fixedWidth=*/false), 1);
    } else {
        row->addStretch(1);
    }
    for (const HeaderItem item : placement.end) {
        addItem(item);
    }
}

void AppHeaderWidget::_onKebabMenuPressed()
{
    // The sheet keeps the inputs of this moment, whatever the bar shows later.
    const HeaderInputs inputs = _inputs;
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("headerActionSheet"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Dismisses the sheet first, then runs the action; a row outside a sheet still runs it. The
    // callers' actions capture by reference, so they have to finish before the row's handler
    // returns.
    auto closeThen = [](QWidget *row, auto action) {
        if (platform::ModalBottomSheet *sheet = platform::ModalBottomSheet::of(row)) {
            sheet->dismiss();
        }
        // An address that does not parse: reported, never thrown out of the event loop.
        platform::runReportingErrors(action);
    };
    // Each row's handler copies inputs and uses no member of the header, so it does not depend on
    // what happens to the bar while the sheet is open.
    column->addWidget(sheetRow(platform::MaterialIcon::update, QStringLiteral("Update"), [=](QWidget *row) {
        closeThen(row, [&] {
            if (inputs.onReloadPressed)
                inputs.onReloadPressed();
        });
    }));
    column->addWidget(sheetRow(platform::MaterialIcon::content_copy, QStringLiteral("Copy"), [=](QWidget *row) {
        // Looked up before the sheet is dismissed, so that the message is anchored to the window
        // and not to a row that is on its way out.
        QWidget *window = row->window();
        closeThen(row, [&] { copyUrlToClipboard(window, inputs.currentUrl); });
    }));
    column->addWidget(sheetRow(platform::MaterialIcon::share, QStringLiteral("Share"), [=](QWidget *row) {
        closeThen(row, [&] { startPlatformAction(ShareAction{inputs.currentUrl}); });
    }));
    column->addWidget(
        sheetRow(platform::MaterialIcon::open_in_browser, QStringLiteral("Open in browser"), [=](QWidget *row) {
            closeThen(row, [&] {
                // Parsed at the click and inside the action, so a failure reaches the error
                // reporting of closeThen. Copy and Share pass the address on as plain text and
                // need no parsing.
                startPlatformAction(LaunchAction{parseUri(inputs.currentUrl), platform::LaunchMode::platformDefault});
            });
        }));
    platform::ModalBottomSheet::show(this, content);
}

void copyUrlToClipboard(QWidget *anchor, const QString &url)
{
    // The text is copied exactly as held, so even an address that does not parse can be copied.
    QGuiApplication::clipboard()->setText(url);
    platform::MessageBar::show(anchor, QStringLiteral("URL copied to clipboard"));
}

} // namespace siteshell
