// A test program that links the toolkit directly is its own module: its bitmaps are its own
// resources.
#include "framework/plugin_entry.h"
#include "platform/window.h"

void* hInstance = zel::platform::moduleContaining(&hInstance);
