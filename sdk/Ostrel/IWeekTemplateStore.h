#pragma once

#include <AlarmScheme/WeekTemplate.h>

#include <QList>

// The week templates kept with the schemes, in the same store.
//
// Contract:
// - LoadWeekTemplates gives every template, ordered by name; -1 when the store
//   cannot be read. A stored template whose week is not valid is left out.
// - SaveWeekTemplate adds a template (id 0) or replaces the one with its id, and
//   answers its id; WeekTemplateNameTaken when another template has the name,
//   -1 when the store cannot be written. Names are compared as written, after
//   leading and trailing spaces are dropped; an empty name is refused (-1).
// - DeleteWeekTemplate removes one; deleting one that is not there is no failure.
// - Templates are no part of any scheme: writing them changes no scheme.
class IWeekTemplateStore
{
public:
    enum : int { WeekTemplateNameTaken = -2 };

    virtual ~IWeekTemplateStore() = default;

    virtual int LoadWeekTemplates(QList<WeekTemplate>* templates) = 0;
    virtual int SaveWeekTemplate(const WeekTemplate& weekTemplate, int64_t* id) = 0;
    virtual int DeleteWeekTemplate(int64_t id) = 0;
};
