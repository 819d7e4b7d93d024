#pragma once

#include <QtGlobal>

// The alarm scheme records are shared by the event configuration plugin and the
// shared services' scheme manager. Contract: whichever library implements them
// builds with ALARM_SCHEME_LIBRARY (here tamsic_core); everyone else imports.
#if defined(ALARM_SCHEME_LIBRARY)
#  define ALARM_SCHEME_EXPORT Q_DECL_EXPORT
#else
#  define ALARM_SCHEME_EXPORT Q_DECL_IMPORT
#endif
