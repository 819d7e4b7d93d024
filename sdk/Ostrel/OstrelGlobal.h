/*
 * Sets OSTREL_EXPORT to export symbols when OSTREL_LIBRARY is defined, and to import them
 * otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(OSTREL_LIBRARY)
#  define OSTREL_EXPORT Q_DECL_EXPORT
#else
#  define OSTREL_EXPORT Q_DECL_IMPORT
#endif
