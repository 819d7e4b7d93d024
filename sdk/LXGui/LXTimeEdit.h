#pragma once

#include "LXGuiGlobal.h"

#include <QTimeEdit>

// A time edit of the toolkit's look (a QTimeEdit; display format as set by its user).
class LXGUI_EXPORT LXTimeEdit : public QTimeEdit
{
    Q_OBJECT

public:
    explicit LXTimeEdit(QWidget* parent = nullptr);
};
