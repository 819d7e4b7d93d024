/*
 * Defines the export macro the core library's public types and functions carry.
 */
#pragma once

#include <QtGlobal>

#if defined(TAMSIC_CORE_LIBRARY)
#  define TAMSIC_CORE_EXPORT Q_DECL_EXPORT
#else
#  define TAMSIC_CORE_EXPORT Q_DECL_IMPORT
#endif
