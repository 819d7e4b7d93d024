#pragma once

#include "LXGuiGlobal.h"

#include <QPushButton>

// A push button of the toolkit's look. It keeps the dynamic properties
// "bHover" and "bPressed" up to date (style sheets select on them) and repolishes
// itself when they change.
class LXGUI_EXPORT LXPushButton : public QPushButton
{
    Q_OBJECT

public:
    explicit LXPushButton(QWidget* parent = nullptr);
    explicit LXPushButton(const QString& text, QWidget* parent = nullptr);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetStateProperty(const char* name, bool value);
};
