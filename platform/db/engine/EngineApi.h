#pragma once

// The database engine is one runtime per process, shared by the host and every
// plug-in it loads (the default session and its connection handles must be the
// same objects on both sides), so it is built as a shared library and exports
// its API explicitly.
#if defined(_WIN32)
#  if defined(VELOR_ENGINE_BUILD)
#    define VELOR_ENGINE_API __declspec(dllexport)
#  else
#    define VELOR_ENGINE_API __declspec(dllimport)
#  endif
#else
#  define VELOR_ENGINE_API __attribute__((visibility("default")))
#endif
