#pragma once

#include "AlarmDefenceTime.h"

#include <QString>

#include <cstdint>

// A named weekly plan ("Office hours", "Night watch") that operators apply to
// schemes. Applying copies the week into the scheme: a template changed later
// changes no scheme until it is applied again.
struct WeekTemplate
{
    int64_t id = 0;  // 0 until the store has it
    QString name;
    AlarmDefenceWeek week = AlarmDefenceTime::WholeWeek();
};
