// An effect's description for its LV2 bundle (the lv2.txt in its folder): what the record
// cannot say. Names, labels, defaults, display texts and programs come from the library itself;
// the description adds the plug-in's URI, name and class, names for parameters the record leaves
// nameless, parameters to leave out, host values that are not 0..1, the switches' positions and
// the tempo parameter's encoding.
//
// One statement a line, a key and its values; '#' at the start of a line or after white space
// starts a comment:
//
//   uri URI                      the plug-in's URI
//   name TEXT                    its name
//   class NAME                   its LV2 class (lv2:NAME, e.g. FilterPlugin)
//   comment TEXT                 what it does, in a sentence
//   parameter-name P TEXT        a name for parameter P, which reports none
//   parameter-comment P TEXT     what a host may tell about parameter P's values
//   hidden P                     parameter P gets no port (a reserved index)
//   range P MIN MAX              parameter P's host values (0 1 when not given)
//   integer P                    parameter P takes whole numbers
//   choices P V...               parameter P is a switch with these positions
//   tempo P scale S offset O step S bpm MIN MAX [reapply P...]
//                                parameter P is a tempo of floor((S v + O) / step) * step BPM;
//                                the listed parameters take a new tempo when set next
//   hard-real-time               run allocates, locks and calls the system for nothing: the
//                                plug-in declares lv2:hardRTCapable
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lv2/bridge_table.h"

namespace zel::lv2 {

struct ValueRange {
  float minimum;
  float maximum;
};

struct EffectDescription {
  std::string uri;
  std::string name;
  std::string lv2Class;
  std::string comment;
  std::map<int32_t, std::string> parameterNames;
  std::map<int32_t, std::string> parameterComments;
  std::set<int32_t> hidden;
  std::map<int32_t, ValueRange> ranges;
  std::set<int32_t> integers;
  std::map<int32_t, std::vector<float>> choices;
  std::optional<TempoEncoding> tempo;
  bool hardRealTime = false;
};

// Reads a description; on a fault answers nothing and says where and what in `error`.
std::optional<EffectDescription> readEffectDescription(const std::string& text, std::string& error);

}  // namespace zel::lv2
