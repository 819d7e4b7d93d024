#pragma once

#include <QTimeZone>

class QWidget;

namespace Tamsic {

// The site's time zone: [Site] TimeZone of the settings, else this computer's.
// A zone the system does not know is reported to the operator once per call
// (parent: the message's parent) and the computer's zone is used instead.
QTimeZone SiteZone(QWidget* parent);

}  // namespace Tamsic
