#pragma once
// Finding text in the page: a small bar over the web view that searches as the user types.

#include <QWidget>

class QLabel;
class QLineEdit;
class QWebEnginePage;
class QWebEngineFindTextResult;

namespace siteshell::platform {

class FindBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCornerRadius = 8;

    FindBar(QWebEnginePage *page, QWidget *parent);

    /// Shows the bar with its text selected, ready for typing.
    void open();
    /// Hides the bar, clears the highlight and gives the keyboard back to the page.
    void close();

    /// "3 of 12" while there is text to find; empty otherwise.
    QString matchesText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void find(bool backward);
    void showResult(const QWebEngineFindTextResult &result);

    QWebEnginePage *_page;
    QLineEdit *_input;
    QLabel *_matches;
};

} // namespace siteshell::platform
