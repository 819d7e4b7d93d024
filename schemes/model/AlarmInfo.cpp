/*
 * Gives the alarm scheme record and its link parts field-by-field equality. AlarmInfo compares its
 * flags directly and leaves its nested parts to their own operators: AlarmVideoLink compares its
 * split layout and then its windows and video links, whose elements use the AlarmSplitWindow and
 * AlarmVideoLinkItem operators.
 */
#include <AlarmScheme/AlarmInfo.h>

bool AlarmSplitWindow::operator==(const AlarmSplitWindow& other) const
{
    // bEnable and the coordinates are compared separately, so two disabled windows with different
    // corners are still unequal.
    return bEnable == other.bEnable && iCombine == other.iCombine && X1 == other.X1
           && Y1 == other.Y1 && X2 == other.X2 && Y2 == other.Y2;
}

bool AlarmVideoLinkItem::operator==(const AlarmVideoLinkItem& other) const
{
    return strLinkDevID == other.strLinkDevID && Preposition == other.Preposition
           && StreamType == other.StreamType && bOpen == other.bOpen && bRecord == other.bRecord
           && Time == other.Time;
}

bool AlarmVideoLink::operator==(const AlarmVideoLink& other) const
{
    return SplitRow == other.SplitRow && SplitCloum == other.SplitCloum
           && SplitCount == other.SplitCount && windows == other.windows
           && videoLinks == other.videoLinks;
}

bool AlarmOutLink::operator==(const AlarmOutLink& other) const
{
    return strLinkAlarmID == other.strLinkAlarmID && bAutoOpen == other.bAutoOpen
           && Time == other.Time;
}

bool AlarmDoorLink::operator==(const AlarmDoorLink& other) const
{
    return strLinkDoorID == other.strLinkDoorID && bAlwaysOpen == other.bAlwaysOpen;
}

bool AlarmInfo::operator==(const AlarmInfo& other) const
{
    // Every field counts, so records differing only in bSendEmail, or only in one defence time,
    // are unequal.
    return bOpen == other.bOpen && bOpenSound == other.bOpenSound
           && bEmapTwinkle == other.bEmapTwinkle && bSendEmail == other.bSendEmail
           && videoLink == other.videoLink && alarmOutLinks == other.alarmOutLinks
           && doorLinks == other.doorLinks && defenceTimes == other.defenceTimes;
}
