/*
 * Checkable toggle switch painted entirely by hand: a rounded track, blue when checked and grey
 * when not, with a white knob at the matching end. The state lives in QAbstractButton's checked
 * flag; setToggle and isToggled are other names for it, so clicks, the Space key and the toggled
 * signal come from the base class.
 */
#include <LXGui/LXSwitchButton.h>

#include <QPainter>

namespace {

const QColor kTrackOn(0x1f, 0x8f, 0xff);
const QColor kTrackOff(0xc0, 0xc4, 0xcc);
const QColor kKnob(0xff, 0xff, 0xff);

// The knob is a circle inside the track, at the right end when on.
QRectF KnobRect(const QRectF& track, bool bOn)
{
    // Example: a track 20 high gives a 16-pixel knob with 2 pixels clear on each side; when on,
    // its left edge sits 18 pixels in from the track's right.
    const qreal margin = 2.0;
    const qreal size = track.height() - 2 * margin;
    const qreal x = bOn ? track.right() - margin - size : track.left() + margin;
    return QRectF(x, track.top() + margin, size, size);
}

}  // namespace

LXSwitchButton::LXSwitchButton(QWidget* parent) : QAbstractButton(parent)
{
    // Checkable lets a click flip the state through the base class.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The fixed size policy keeps layouts at the 36 by 20 hint rather than stretching the switch.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LXSwitchButton::setToggle(bool bToggle)
{
    // QAbstractButton::setChecked emits toggled only on a change.
    setChecked(bToggle);
}

bool LXSwitchButton::isToggled() const
{
    return isChecked();
}

QSize LXSwitchButton::sizeHint() const
{
    return QSize(36, 20);
}

QSize LXSwitchButton::minimumSizeHint() const
{
    return QSize(28, 16);
}

void LXSwitchButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A disabled switch is drawn at 40% opacity in the same colours.
    if (!isEnabled())
        painter.setOpacity(0.4);

    // The track keeps the 36:20 shape, centred in whatever size the layout gives.
    const qreal trackHeight = qMin<qreal>(height(), width() * 20.0 / 36.0);
    const qreal trackWidth = trackHeight * 36.0 / 20.0;
    const QRectF track((width() - trackWidth) / 2.0, (height() - trackHeight) / 2.0, trackWidth,
                       trackHeight);
    const qreal radius = trackHeight / 2.0;

    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? kTrackOn : kTrackOff);
    painter.drawRoundedRect(track, radius, radius);
    painter.setBrush(kKnob);
    painter.drawEllipse(KnobRect(track, isChecked()));

    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(kTrackOn.darker(130), 1.0, Qt::DotLine));
        // The half-pixel inset keeps the one-pixel dotted line inside the track's edge.
        painter.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }
}
