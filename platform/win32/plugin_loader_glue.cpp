// The DLL's load and unload notification, and nothing else Windows-specific of the framework.
#include <windows.h>

#include "framework/plugin_entry.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
  return DllEntryPoint(module, reason, reserved) != 0;
}
