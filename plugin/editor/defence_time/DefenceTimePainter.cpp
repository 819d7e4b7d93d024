/*
 * Paints a day bar and the hour ruler above it. The bar is drawn into an offscreen transparent
 * image in layers: the stored periods widened to whole cells, a running drag's preview, the hour
 * lines, then the keyboard marks, each over the last, before the image is drawn onto the widget.
 * The ruler draws hour and half-hour ticks along its bottom edge and as many hour labels as
 * DefenceTimeMath says fit. All positions come from the same DefenceTimeMath functions used for
 * hit-testing.
 */
#include "plugin/editor/defence_time/DefenceTimePainter.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <utility>

namespace Tamsic::DefenceTimePainter {

using namespace DefenceTimeMath;

namespace {

void FillCells(QPainter& painter, int iFrom, int iTo, int iWidth, int iHeight, const QColor& colour)
{
    const int x0 = SecondToPixel(iFrom, iWidth);
    const int x1 = SecondToPixel(iTo, iWidth);
    // x1 - x0 can be 0 on a narrow bar, in which case nothing is filled.
    painter.fillRect(x0, 0, x1 - x0, iHeight, colour);
}

void PaintPreview(QPainter& painter, const DragState& preview, int iWidth, int iHeight,
                  const QColor& fill)
{
    const SecondRange range = SnappedRange(preview.iAnchor, preview.iPosition);
    int x0 = SecondToPixel(range.iLo, iWidth);
    int x1 = SecondToPixel(range.iHi, iWidth);
    if (x0 > x1)
        std::swap(x0, x1);
    if (!preview.bErase) {
        painter.fillRect(x0, 0, x1 - x0, iHeight, fill);
        return;
    }
    // Erasing clears the columns to transparent so the bar's own background shows.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(x0, 0, x1 - x0, iHeight, Qt::transparent);
    // The default mode is restored so the hour lines and key marks drawn later blend normally.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void PaintKeyOverlay(QPainter& painter, const KeyOverlay& keys, int iWidth, int iHeight)
{
    if (!keys.bFocused)
        return;
    if (keys.bSelection) {
        const int x0 = SecondToPixel(keys.selection.iLo, iWidth);
        const int x1 = SecondToPixel(keys.selection.iHi, iWidth);
        // The selection is a translucent blue (alpha 110), so armed green still shows through it.
        painter.fillRect(x0, 0, x1 - x0, iHeight, QColor(77, 166, 255, 110));
    }
    // The frame and the cursor in the skin's focus blue, two pixels so they read
    // over armed green and empty alike.
    painter.setPen(QPen(QColor(QStringLiteral("#4DA6FF")), 2));
    painter.setBrush(Qt::NoBrush);
    // Inset by one pixel so the two-pixel pen stays inside the bar.
    painter.drawRect(QRect(1, 1, iWidth - 2, iHeight - 2));
    // The cursor is held at W - 2, so a cursor at the day's end keeps its two-pixel line on the
    // bar.
    const int x = std::min(SecondToPixel(keys.iCursorSecond, iWidth), iWidth - 2);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawLine(x, 0, x, iHeight - 1);
}

}  // namespace

void PaintDayBar(QPainter& painter, const QSize& size, const AlarmDefenceTime_t& periods,
                 const DragState& preview, const DayBarColours& colours, const KeyOverlay& keys)
{
    if (size.isEmpty())
        return;
    const int width = size.width();
    const int height = size.height();
    // Erasing to transparent works on this image only, so the preview uncovers whatever lies under
    // the bar rather than clearing the widget.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter imagePainter(&image);
        for (const QPair<int, int>& period : periods)
            FillCells(imagePainter, SnapDown(period.first), SnapUp(period.second), width, height,
                      colours.fill);
        // The preview comes after the periods so that an erasing drag clears their fill.
        if (preview.bDragging)
            PaintPreview(imagePainter, preview, width, height, colours.fill);
        imagePainter.setPen(QPen(colours.line, 1));
        for (int hour = 0; hour <= HoursPerDay; ++hour) {
            const int x = BarHourLineX(hour, width);
            imagePainter.drawLine(x, 0, x, height - 1);
        }
        PaintKeyOverlay(imagePainter, keys, width, height);
    }
    painter.drawImage(0, 0, image);
}

void PaintRuler(QPainter& painter, const QSize& size, const QFont& font, bool bEnabled,
                const RulerColours& colours)
{
    const int barWidth = size.width() - RulerMargin;
    // Below the minimum width neither ticks nor labels are drawn.
    if (barWidth < RulerMinBarWidth)
        return;
    // Hour ticks rise seven pixel rows from the bottom edge, half-hour ticks three.
    const int bottom = size.height() - 1;
    for (int hour = 0; hour <= HoursPerDay; ++hour) {
        const int x = RulerHourTickX(hour, barWidth);
        painter.setPen(colours.tickDark);
        painter.drawLine(x, bottom - 6, x, bottom);
        painter.setPen(colours.tickLight);
        // Each hour tick is a dark line with a light one a pixel to its right; half-hour ticks put
        // the dark line a pixel to the left.
        painter.drawLine(x + 1, bottom - 6, x + 1, bottom);
    }
    for (int half = 0; half < HoursPerDay; ++half) {
        const int x = RulerHalfHourTickX(half, barWidth);
        painter.setPen(colours.tickDark);
        painter.drawLine(x - 1, bottom - 2, x - 1, bottom);
        painter.setPen(colours.tickLight);
        painter.drawLine(x, bottom - 2, x, bottom);
    }
    QFont labelFont = font;
    labelFont.setPointSize(8);
    painter.setFont(labelFont);
    painter.setPen(bEnabled ? colours.label : colours.labelDisabled);
    const QFontMetrics metrics(labelFont);
    // The step is measured on "24", the widest label, so every other label fits too.
    const int step = RulerLabelStep(barWidth, metrics.horizontalAdvance(QStringLiteral("24")));
    for (int hour = 0; hour <= HoursPerDay; ++hour) {
        // Hour 24 is always labelled, whatever the step.
        if (hour % step != 0 && hour != HoursPerDay)
            continue;
        // The last label before 24 steps aside when it would touch it.
        if (hour != HoursPerDay && hour + step > HoursPerDay && HoursPerDay - hour < step)
            continue;
        const QString text = QString::number(hour);
        const int textWidth = metrics.horizontalAdvance(text);
        // Text is drawn on baseline y = 10.
        painter.drawText(RulerLabelX(hour, barWidth, textWidth), 10, text);
    }
}

}  // namespace Tamsic::DefenceTimePainter
