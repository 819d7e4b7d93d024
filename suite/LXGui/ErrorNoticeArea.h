#pragma once

#include <QList>
#include <QString>
#include <QWidget>

// Where failure notices stack: a column in the lower right corner of a window,
// kept there as the window is resized, or a frame of its own over the primary
// screen when there is no window. Each notice stays until its close button is
// pressed (or it is closed by key); the area hides itself when it holds none.
class ErrorNoticeArea : public QWidget
{
    Q_OBJECT

public:
    // The area drawn in window (made on first use), or the screen's when window is null.
    static ErrorNoticeArea* For(QWidget* window);
    // Every notice open now, in whichever area, oldest first within an area.
    static QList<QWidget*> AllNotices();

    // Shows text under key; a notice of the same key and text is moved last
    // instead of being shown twice.
    QWidget* Add(const QString& strText, const QString& strKey);
    // Closes one of this area's notices.
    void Remove(QWidget* notice);
    static QString KeyOf(const QWidget* notice);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ErrorNoticeArea(QWidget* window);
    QWidget* MakeNotice(const QString& strText, const QString& strKey);
    void Place();
};
