#pragma once

#include "LXGuiGlobal.h"

#include <QAbstractButton>

// A painted on/off switch.
//
// Contract: the state is the checked state of a checkable button. setToggle
// emits toggled(bool) only when the state changes; a mouse click and the space
// key toggle it (and emit toggled); a disabled switch is painted greyed out and
// ignores input. The preferred size is 36 x 20.
class LXGUI_EXPORT LXSwitchButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit LXSwitchButton(QWidget* parent = nullptr);

    void setToggle(bool bToggle);
    bool isToggled() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
