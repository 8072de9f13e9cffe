// The Filtrix library: one CFiltrixEdit per instance.
#include <new>

#include "filtrix/cfiltrixedit.h"
#include "framework/plugin_entry.h"

namespace zel::deliverable {

AudioEffect* createEffect(HostCallback hostCallback) { return new (std::nothrow) CFiltrixEdit(hostCallback); }
void libraryLoaded() {}
void libraryUnloading() {}

}  // namespace zel::deliverable
