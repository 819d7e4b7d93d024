#pragma once

// Classes of the host executable that plugins link against (the HTTP client, the
// upgrade engine) carry KOVARA_EXPORT. The executable builds with KOVARA_BUILDING_HOST.
#if defined(_WIN32)
#  if defined(KOVARA_BUILDING_HOST)
#    define KOVARA_EXPORT __declspec(dllexport)
#  else
#    define KOVARA_EXPORT __declspec(dllimport)
#  endif
#else
#  define KOVARA_EXPORT __attribute__((visibility("default")))
#endif
