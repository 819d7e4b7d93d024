#pragma once

#include "LXGuiGlobal.h"

#include <QLineEdit>

// A line edit of the toolkit's look (a QLineEdit).
class LXGUI_EXPORT LXLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit LXLineEdit(QWidget* parent = nullptr);
};
