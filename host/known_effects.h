// What our own effects declare and document, for hosts that check a plug-in against it (zelhost
// validate, the fuzz targets). Any other plug-in gets the conventions of the standard. The number
// of parameters is not here: it is what each record declares, and the effects' tests check it.
#pragma once

#include <cstdint>

#include "host/unit_mapping.h"

namespace zel::host {

struct KnownEffect {
  int32_t uniqueID;
  const char* name;
  int32_t programs;
  int32_t inputs;
  int32_t outputs;
  int32_t capabilities;       // without the editor bit, which the editor decides
  int32_t programNameLength;  // the longest program name it keeps
  // The longest parameter name, label and display text it writes (requests 8, 6 and 7), for
  // any stored value.
  int32_t parameterNameLength;
  int32_t labelLength;
  int32_t displayLength;
  int16_t editorWidth;  // 0: no editor
  int16_t editorHeight;
  float peakLimit;  // the largest output magnitude for inputs within -1..1 and settings within 0..1
  const char* peakReason;
};

// The effect with this identifier, or the conventions for any other plug-in.
const KnownEffect& knownEffect(int32_t uniqueID);
bool isKnown(const KnownEffect& effect);

// The unit mappings of one of our effects (its units.txt, built in), by the record's unique
// identifier; null for any other plug-in.
const UnitMappings* knownUnitMappings(int32_t uniqueID);

}  // namespace zel::host
