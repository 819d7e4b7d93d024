#pragma once

// Header-only: strokes on the weekly editor's day bars, as the mouse makes them.

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace kovara::test {

// A stroke on a day bar from one x to another, as the mouse makes it: hover,
// press, move with the button held, release.
inline void DragOnBar(QWidget* bar, int iFromX, int iToX)
{
    const int y = bar->height() / 2;
    QMouseEvent hover(QEvent::MouseMove, QPointF(iFromX, y), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &hover);
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(iFromX, y));
    QMouseEvent move(QEvent::MouseMove, QPointF(iToX, y), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(iToX, y));
}

// The bar of day iDay (0 = Sunday) in a page's weekly editor; null when not shown.
inline QWidget* DayBar(QWidget* page, int iDay)
{
    QWidget* day = page->findChild<QWidget*>(QStringLiteral("editor%1").arg(iDay));
    QWidget* bar = day ? day->findChild<QWidget*>(QStringLiteral("wndDisplay")) : nullptr;
    return bar && bar->isVisible() ? bar : nullptr;
}

}  // namespace kovara::test
