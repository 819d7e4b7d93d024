/*
 * Marks the toolkit's classes as exported when building the library itself, imported otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(LXGUI_LIBRARY)
/* Defined only while compiling the library. */
#  define LXGUI_EXPORT Q_DECL_EXPORT
#else
#  define LXGUI_EXPORT Q_DECL_IMPORT
#endif
