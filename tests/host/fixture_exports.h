// How the host tests' raw fixture libraries export their functions: `main` is defined under
// another name (C++ allows no other `main`) and exported as `main`, by a module-definition file on
// Windows and by a symbol name given in the declaration (ENTRY_NAME) elsewhere.
#pragma once

#if defined(_WIN32)
#define EXPORTED extern "C" __declspec(dllexport)
#define ENTRY_NAME
#else
#define EXPORTED extern "C" __attribute__((visibility("default")))
#define ENTRY_NAME asm("main")
#endif
