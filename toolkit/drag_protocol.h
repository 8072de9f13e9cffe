// How the two builds of the toolkit run the drag loop that every interactive widget uses: on a
// press the widget keeps control until the button is released, computing its value from the
// pointer, telling its listener, and polling the physical mouse (which also repaints the widgets
// whose value changed).
//   Ringwarp build:  a drag starts only with the left button alone, goes on while the left button
//                    alone is held, and pauses 1 ms between passes.
//   Pulsegate build: any button drags, the loop goes on while any button is held, without pause.
#pragma once

#include <cstdint>

#include "platform/window.h"

#if defined(ZEL_VARIANT_RINGWARP)
inline constexpr bool kLeftButtonAloneDrags = true;
#elif defined(ZEL_VARIANT_PULSEGATE)
inline constexpr bool kLeftButtonAloneDrags = false;
#else
#error "the toolkit is built in the Ringwarp or the Pulsegate variant"
#endif

// Whether a press with these buttons is taken, and whether a drag goes on with them.
inline bool dragContinues(uint32_t buttons) {
  return kLeftButtonAloneDrags ? buttons == zel::platform::kButtonLeft : buttons != 0;
}

inline void pauseBetweenPasses() {
  if (kLeftButtonAloneDrags) zel::platform::sleepMilliseconds(1);
}
