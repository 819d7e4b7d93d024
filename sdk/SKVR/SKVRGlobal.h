/*
 * Defines SKVR_EXPORT, which exports symbols when SKVR_LIBRARY is defined and imports them
 * otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(SKVR_LIBRARY)
#  define SKVR_EXPORT Q_DECL_EXPORT
#else
#  define SKVR_EXPORT Q_DECL_IMPORT
#endif
