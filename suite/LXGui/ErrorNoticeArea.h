#pragma once

#include <QList>
#include <QString>
#include <QWidget>

// Where failure notices stack, one under the other: laid out in a place the
// window keeps for them (taking room from what lies beside, so nothing is
// covered), or floating in the lower right corner of a window and kept there as
// it is resized, or in a frame of their own over the primary screen. Each notice
// stays until its close button is pressed (or it is closed by key); the area
// hides itself when it holds none.
class ErrorNoticeArea : public QWidget
{
    Q_OBJECT

public:
    // The area laid out in place (made on first use, added to place's layout).
    static ErrorNoticeArea* In(QWidget* place);
    // The area floating over window, or over the screen when window is null.
    static ErrorNoticeArea* Over(QWidget* window);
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
    ErrorNoticeArea(QWidget* parent, bool bFloating);
    QWidget* MakeNotice(const QString& strText, const QString& strKey);
    void Place();

    bool m_bFloating;
};
