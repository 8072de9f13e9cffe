// The Panswirl library: one AUM per instance, and nothing to set up at library level (the cosine
// table is built by the first construction, which fetches it for the effect).
#include <new>

#include "framework/plugin_entry.h"
#include "panswirl/aum.h"

namespace zel::deliverable {

AudioEffect* createEffect(HostCallback hostCallback) { return new (std::nothrow) AUM(hostCallback); }
void libraryLoaded() {}
void libraryUnloading() {}

}  // namespace zel::deliverable
