// The Ringwarp library: one Ringwarp (with its editor) per instance, nothing library-wide beyond
// the wave tables, which the first instance builds.
#include <new>

#include "framework/plugin_entry.h"
#include "ringwarp/ringwarp.h"

namespace zel::deliverable {

AudioEffect* createEffect(HostCallback hostCallback) { return new (std::nothrow) Ringwarp(hostCallback); }
void libraryLoaded() {}
void libraryUnloading() {}

}  // namespace zel::deliverable
