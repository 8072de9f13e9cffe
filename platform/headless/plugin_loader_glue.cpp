// The shared object's load and unload moments, and its export of the entry point as `main`.
#include <dlfcn.h>

#include "framework/plugin_entry.h"

namespace {

void* moduleBase() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&DllEntryPoint), &info) == 0) return nullptr;
  return info.dli_fbase;
}

__attribute__((constructor)) void libraryLoad() { DllEntryPoint(moduleBase(), kLibraryLoad, nullptr); }
__attribute__((destructor)) void libraryUnload() { DllEntryPoint(moduleBase(), kLibraryUnload, nullptr); }

}  // namespace

// C++ reserves the name `main` for a program's own; the entry is exported under that name
// through an assembler label.
extern "C" __attribute__((visibility("default"))) AEffect* exportedMain(HostCallback hostCallback) asm("main");
extern "C" AEffect* exportedMain(HostCallback hostCallback) { return zelMain(hostCallback); }
