// What every plug-in library shares at library level: the module handle, the construction
// failure flag, the load notification and the exported entry point.
#pragma once

#include <atomic>
#include <cstdint>

#include "framework/aeffect.h"

class AudioEffect;

// The library's module handle, stored by the load notification. The editors find their
// resources through it.
extern void* hInstance;

// Set by a constructor that could not get what it needs; never cleared. While it is set, `main`
// hands out no record.
extern std::atomic<int16_t> oome;

// Reasons of the load notification.
enum LibraryEvent : uint32_t { kLibraryUnload = 0, kLibraryLoad = 1, kThreadStart = 2, kThreadEnd = 3 };

// The module's load and unload notification, called by the platform's loader glue.
extern "C" int32_t DllEntryPoint(void* module, uint32_t reason, void* reserved);

// The exported entry point; the platform glue exports it under the name `main`.
extern "C" AEffect* ZEL_CALL zelMain(HostCallback hostCallback);

// Each deliverable defines these three.
namespace zel::deliverable {
// Constructs the deliverable's effect class, or returns null when memory runs out.
AudioEffect* createEffect(HostCallback hostCallback);
// Library-wide resources, made when the library is loaded and released when it is unloaded.
void libraryLoaded();
void libraryUnloading();
}  // namespace zel::deliverable
