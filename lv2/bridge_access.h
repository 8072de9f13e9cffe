// The bridge's interface for code in an instance's process (the editor's UI, through data-access,
// and tests): the effect's record, and the control moves its editor reported. lv2/README.md ("The
// editor's UI") says why the UI reaches the instance this way.
#pragma once

#include <stdint.h>

#include <lv2/core/lv2.h>

#include "framework/aeffect.h"

#ifdef __cplusplus
extern "C" {
#endif

// The URI under which extension_data returns a ZelLv2Access.
#define ZEL_LV2_ACCESS_URI "urn:zel:lv2#access"

// One move of a control that the effect's editor reported (host opcode 0).
typedef struct ZelLv2Automation {
  uint32_t port;  // the LV2 control port of the parameter
  float value;    // the new value, as the effect took it
} ZelLv2Automation;

typedef struct ZelLv2Access {
  // The record of the instance's Zel effect. The UI drives the editor through it (requests 13
  // to 21); the bridge keeps the audio entries to itself. [ui thread]
  AEffect* (*record)(LV2_Handle instance);

  // The automations reported since the last call, the latest value of each parameter once, at
  // most `capacity` of them (the rest stay for the next call); returns how many it wrote.
  // [ui thread]
  uint32_t (*takeAutomations)(LV2_Handle instance, ZelLv2Automation* automations, uint32_t capacity);

  // The LV2 control port of a parameter, or UINT32_MAX when the parameter has none. [any thread]
  uint32_t (*portOfParameter)(LV2_Handle instance, int32_t parameter);
} ZelLv2Access;

#ifdef __cplusplus
}
#endif
