#pragma once

#include "plugin/editor/defence_time/DefenceTimeMath.h"

#include <QColor>

class QFont;
class QPainter;
class QSize;

// Drawing of the day bar and the hour ruler. The widgets call one function from
// their paint events; the geometry comes from DefenceTimeMath.
namespace Tamsic::DefenceTimePainter {

struct DayBarColours
{
    QColor fill{QStringLiteral("#3AAA24")};  // armed time
    QColor line{QStringLiteral("#DDDDDD")};  // hour lines
};

// The bar of an event that is not armed: its periods still edit, but they do not
// read as armed time.
inline DayBarColours DisarmedColours()
{
    return DayBarColours{QColor(QStringLiteral("#5E6B5C")), QColor(QStringLiteral("#8A949E"))};
}

// What the keyboard shows on a focused bar: a frame, the cursor's line, and the
// selection.
struct KeyOverlay
{
    bool bFocused = false;
    int iCursorSecond = 0;
    bool bSelection = false;
    DefenceTimeMath::SecondRange selection;
};

// Paints a bar of the given size: the periods widened to whole cells, the preview
// of a running drag (drawn filled, or erased to show the bar's background), the
// 25 hour lines, and the keyboard's marks when the bar has the focus. preview is
// ignored unless it is dragging.
void PaintDayBar(QPainter& painter, const QSize& size, const AlarmDefenceTime_t& periods,
                 const DefenceTimeMath::DragState& preview, const DayBarColours& colours,
                 const KeyOverlay& keys = KeyOverlay());

// Ticks light on the dark page, with a darker line beside each so they read as
// engraved.
struct RulerColours
{
    QColor tickDark{QStringLiteral("#9AA7B7")};
    QColor tickLight{QStringLiteral("#3B4D66")};
    QColor label{QStringLiteral("#DDDDDD")};
    QColor labelDisabled{QStringLiteral("#787878")};
};

// Paints the hour ruler: hour and half-hour ticks along the bottom edge, each a
// light line with a dark one beside it, and labels at 8 points for as many hours
// as have room (every hour, or every second, third ... hour; 24 always).
void PaintRuler(QPainter& painter, const QSize& size, const QFont& font, bool bEnabled,
                const RulerColours& colours);

}  // namespace Tamsic::DefenceTimePainter
