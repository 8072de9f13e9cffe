// A library that loads but is no plug-in: it exports no `main`.
#if defined(_WIN32)
#define EXPORTED extern "C" __declspec(dllexport)
#else
#define EXPORTED extern "C" __attribute__((visibility("default")))
#endif

EXPORTED int notAPlugin() { return 0; }
