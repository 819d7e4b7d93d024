// The "armed now" line of the defence-time tab: what the scheme on screen (as
// edited) does now, with the site's holiday calendar, on the site's clock.
#include "plugin/editor/ACSEventSchemeEditor.h"

#include "plugin/editor/defence_time/QAlarmDefenceTimeEditor.h"
#include "plugin/holidays/SiteZone.h"
#include "schemes/document/SchemeDocument.h"
#include "schemes/schedule/ArmedText.h"

#include <Ostrel/AlarmSchemeManager.h>
#include <Ostrel/IHolidayCalendarStore.h>

#include <QDateTime>
#include <QTimer>

namespace {

// Often enough that "until 18:00" turns over within the minute it happens in.
constexpr int kArmedNowTickMs = 20000;

}  // namespace

void ACSEventSchemeEditor::SetupArmedNow()
{
    m_siteZone = Tamsic::SiteZone(this);
    m_armedNowTick = new QTimer(this);
    m_armedNowTick->setInterval(kArmedNowTickMs);
    connect(m_armedNowTick, &QTimer::timeout, this, [this] {
        if (!isVisible())
            return;
        ReadHolidaySchedule();
        UpdateArmedNow();
    });
    m_armedNowTick->start();
    ReadHolidaySchedule();
}

void ACSEventSchemeEditor::ReadHolidaySchedule()
{
    IHolidayCalendarStore* store = AlarmSchemeManager::Instance()->GetHolidayCalendarStore();
    HolidayCalendar calendar;
    SchemeHolidayPlans plans;
    // A store that cannot be read now keeps the line on what was read last.
    if (!store || store->LoadHolidayCalendar(&calendar) != 0 || store->LoadHolidayPlans(&plans) != 0)
        return;
    const bool bNewCalendar = !calendar.SameContent(m_calendar);
    m_calendar = calendar;
    m_holidayPlans = plans;
    if (bNewCalendar)
        ShowHolidayBars();
}

void ACSEventSchemeEditor::UpdateArmedNow()
{
    AlarmSchemeKey key;
    if (!m_armedNowTick || !ShownKey(key)) {
        m_defenceTimeEditor->SetArmedNowText(QString());
        return;
    }
    const QDateTime now = QDateTime::currentDateTime().toTimeZone(m_siteZone);
    m_defenceTimeEditor->SetArmedNowText(Schedule::ArmedNowLine(m_document->Record(key), m_document->Bars(key),
                                                                m_calendar, m_siteZone, now));
}
