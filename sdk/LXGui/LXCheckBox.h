#pragma once

#include "LXGuiGlobal.h"

#include <QCheckBox>

// A check box of the toolkit's look; tri-state capable like QCheckBox
// (setTristate, Qt::PartiallyChecked).
class LXGUI_EXPORT LXCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit LXCheckBox(QWidget* parent = nullptr);
    explicit LXCheckBox(const QString& text, QWidget* parent = nullptr);
};
