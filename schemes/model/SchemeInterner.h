#pragma once

#include <AlarmScheme/StoredSchemes.h>
#include "schemes/model/TamsicCoreGlobal.h"

#include <QHash>
#include <QVector>

// Shares one record among schemes that hold the same: a site's schemes are
// mostly copies of a few (copy-to and templates make them so), and a record is
// large (the video wall's 64 windows), so a store of 200,000 schemes needs only
// as many records as it has different ones. Records are never changed in place,
// so sharing them is safe. The day lists inside new records are shared too.
class TAMSIC_CORE_EXPORT SchemeInterner
{
public:
    // The shared record equal to info (info is taken over).
    SchemeRecord Intern(AlarmInfo&& info);
    // The shared record equal to record, which becomes that record where none was.
    SchemeRecord Adopt(const SchemeRecord& record);
    int DistinctRecords() const { return m_count; }

private:
    // The record of same equal to info; null where none is.
    static SchemeRecord Known(const QVector<SchemeRecord>& same, const AlarmInfo& info);

    QHash<size_t, QVector<SchemeRecord>> m_records;
    QHash<AlarmDefenceTime_t, AlarmDefenceTime_t> m_days;
    int m_count = 0;
};

// A hash of every field of a record (equal records hash alike).
TAMSIC_CORE_EXPORT size_t HashScheme(const AlarmInfo& info);
