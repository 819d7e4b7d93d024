/*
 * Defines WENDRIC_EXPORT, which exports symbols when WENDRIC_LIBRARY is defined and imports them
 * otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(WENDRIC_LIBRARY)
#  define WENDRIC_EXPORT Q_DECL_EXPORT
#else
#  define WENDRIC_EXPORT Q_DECL_IMPORT
#endif
