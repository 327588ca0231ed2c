#pragma once
// The site settings: a window of its own that lists, for each origin, what was allowed or
// refused (each with "Reset"), offers to clear the site's data, and resets the zoom.

#include "features/site_settings/domain/i_site_settings_repository.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QLabel;
class QMessageBox;
class QPushButton;
class QVBoxLayout;

namespace siteshell {

class SiteSettingsWindow final : public QDialog {
    Q_OBJECT
public:
    SiteSettingsWindow(std::shared_ptr<ISiteSettingsRepository> repository, QWidget *parent);

    /// Shows the settings with the origin of `pageOrigin` first, and brings the window forward.
    void showFor(const QString &pageOrigin);

    /// The origin shown first.
    const QString &pageOrigin() const { return _pageOrigin; }

Q_SIGNALS:
    /// The settings were read again and are shown.
    void refreshed();

private:
    /// Reads the settings again and shows them.
    void refresh();
    static QCoro::Task<> load(QPointer<SiteSettingsWindow> self);
    void display(const SiteSettingsSnapshot &snapshot);
    QWidget *originSection(const QString &origin, const QList<SiteSettingRow> &rows);
    static QCoro::Task<> reset(QPointer<SiteSettingsWindow> self, SiteSettingRow row);
    static QCoro::Task<> resetZoom(QPointer<SiteSettingsWindow> self);
    /// Asks the user to confirm, then clears.
    void askToClear(const QString &origin);
    static QCoro::Task<> clear(QPointer<SiteSettingsWindow> self, QString origin);
    void say(const QString &text);

    std::shared_ptr<ISiteSettingsRepository> _repository;
    QString _pageOrigin;
    QLabel *_zoomLabel = nullptr;
    QPushButton *_zoomReset = nullptr;
    QWidget *_sections = nullptr;
    QVBoxLayout *_sectionsLayout = nullptr;
    QLabel *_status = nullptr;
    /// Reads overtaken by a later one are not shown.
    int _readsStarted = 0;
};

} // namespace siteshell
