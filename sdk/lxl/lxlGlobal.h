/*
 * Defines LXL_EXPORT, which exports symbols when LXL_LIBRARY is defined and imports them
 * otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(LXL_LIBRARY)
#  define LXL_EXPORT Q_DECL_EXPORT
#else
#  define LXL_EXPORT Q_DECL_IMPORT
#endif
