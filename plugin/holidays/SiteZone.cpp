/*
 * Reads the site's zone name from the system settings and resolves it through ZoneClock. When the
 * name gives no valid zone, it tells the operator and falls back to this computer's zone.
 */
#include "plugin/holidays/SiteZone.h"

#include "schemes/schedule/ZoneClock.h"

#include <LXGui/LXMessageBox.h>
#include <Ostrel/QSystem.h>

#include <QCoreApplication>

namespace Tamsic {

QTimeZone SiteZone(QWidget* parent)
{
    const QString id = QSystem::GetInstance()->GetSiteTimeZone();
    const QTimeZone zone = Schedule::ZoneClock::ZoneNamed(id);
    if (zone.isValid())
        return zone;
    LXMessageBox::ShowInformation(
        parent, QCoreApplication::translate("SiteZone", "Time zone"),
        QCoreApplication::translate("SiteZone",
                                    "The site's time zone \"%1\" in Settings.ini is not known to this computer; "
                                    "its own zone is used instead.")
            .arg(id),
        0);
    return QTimeZone::systemTimeZone();
}

}  // namespace Tamsic
