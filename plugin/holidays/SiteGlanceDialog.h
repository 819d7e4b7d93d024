#pragma once

#include <AlarmScheme/HolidayCalendar.h>
#include <AlarmScheme/StoredSchemes.h>

#include <QDateTime>
#include <QDialog>
#include <QTimeZone>

#include <memory>

namespace Ui {
class SiteGlanceDialog;
}

namespace Tamsic {

class SiteGlanceFilter;
class SiteGlanceModel;

// "Site at a glance": for a chosen date and time on the site's clock, which
// doors and events the saved schemes arm, with the next change and the holiday
// plan that rules; filtered by name and state, exported to CSV.
class SiteGlanceDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SiteGlanceDialog(const QTimeZone& zone, QWidget* parent = nullptr);
    ~SiteGlanceDialog() override;

    // What to read: the saved schemes, their holiday bars and the calendar.
    void SetSchemes(const StoredSchemeMap& schemes, const SchemeHolidayPlans& plans,
                    const HolidayCalendar& calendar);
    // The moment shown: a date and time on the site's clock (the clock-change
    // rule of Schedule::ZoneClock applies).
    void SetLocalMoment(const QDate& date, const QTime& time);

    const SiteGlanceFilter& Filter() const { return *m_filter; }
    // Writes the rows shown, as CSV; false (nothing written) when the file cannot be.
    bool ExportTo(const QString& path) const;

    // Reads the store of the suite's scheme manager and shows the dialog
    // modally; tells the operator when the store cannot be read.
    static void Run(QWidget* parent);

private slots:
    void OnMomentEdited();
    void OnNow();
    void OnExport();

private:
    void Recompute();
    void UpdateCount();

    std::unique_ptr<Ui::SiteGlanceDialog> ui;
    QTimeZone m_zone;
    StoredSchemeMap m_schemes;
    SchemeHolidayPlans m_plans;
    HolidayCalendar m_calendar;
    SiteGlanceModel* m_model;
    SiteGlanceFilter* m_filter;
};

}  // namespace Tamsic
