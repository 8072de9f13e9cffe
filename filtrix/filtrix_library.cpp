// The Filtrix library: one CFiltrixEdit per instance, and the editor's window class, palette,
// bitmaps and font from load to unload.
#include <new>

#include "filtrix/cfiltrixedit.h"
#include "filtrix/cfiltrixeditor.h"
#include "framework/plugin_entry.h"

namespace zel::deliverable {

AudioEffect* createEffect(HostCallback hostCallback) { return new (std::nothrow) CFiltrixEdit(hostCallback); }
void libraryLoaded() { filtrix::loadEditorResources(hInstance); }
void libraryUnloading() { filtrix::releaseEditorResources(); }

}  // namespace zel::deliverable
