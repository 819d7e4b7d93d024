#pragma once

#include "WendricGlobal.h"

#include <QPushButton>

// The suite's "important" push button (Save and the like): a QPushButton with the
// dynamic property "bImportant" set to true, which the skin's style sheets draw as
// the highlighted action.
class WENDRIC_EXPORT LXImpPushButton : public QPushButton
{
    Q_OBJECT

public:
    explicit LXImpPushButton(QWidget* parent = nullptr);
    explicit LXImpPushButton(const QString& text, QWidget* parent = nullptr);
};
