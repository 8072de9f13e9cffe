// The Pulsegate library: its effect, and nothing to set up at library level (the waveform tables
// are made with the first instance).
#include <new>

#include "framework/plugin_entry.h"
#include "pulsegate/pulsegate.h"

namespace zel::deliverable {

AudioEffect* createEffect(HostCallback hostCallback) { return new (std::nothrow) Pulsegate(hostCallback); }
void libraryLoaded() {}
void libraryUnloading() {}

}  // namespace zel::deliverable
