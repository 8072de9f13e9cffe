// An effect's description for its LV2 bundle (the lv2.txt in its folder): what the record
// cannot say. Defaults and programs come from the library itself, and each parameter's name,
// section, unit, range and switch positions from the effect's unit mappings (units.txt); the
// description adds the plug-in's URI, name and class, symbols where the record's name gives none
// or a wrong one, parameters to leave out, the entry that applies every control, the control a
// host's bypass button reaches, and the tempo parameter.
//
// One statement a line, a key and its values; '#' at the start of a line or after white space
// starts a comment:
//
//   uri URI                      the plug-in's URI
//   name TEXT                    its name
//   class NAME                   its LV2 class (lv2:NAME, e.g. FilterPlugin)
//   comment TEXT                 what it does, in a sentence
//   symbol P SYMBOL              the port symbol of parameter P (else made from its record name)
//   parameter-comment P TEXT     what a host may tell about parameter P's values
//   hidden P                     parameter P gets no port (a reserved index, or one that does
//                                nothing)
//   entry adding|replacing       the audio entry the bridge runs (replacing when the record has
//                                it): adding where only that one applies every control
//   enabled P                    parameter P's toggle is the effect's own bypass, on while it
//                                processes: the host's bypass button sets it (lv2:enabled)
//   tempo P bpm MIN MAX [reapply P...]
//                                parameter P is a tempo in BPM that may follow the host's, kept
//                                to MIN .. MAX; the listed parameters take a new tempo when set
//                                next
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

struct EffectDescription {
  std::string uri;
  std::string name;
  std::string lv2Class;
  std::string comment;
  std::map<int32_t, std::string> symbols;
  std::map<int32_t, std::string> parameterComments;
  std::set<int32_t> hidden;
  std::optional<AudioEntry> entry;
  std::optional<int32_t> enabled;
  std::optional<TempoEncoding> tempo;
  bool hardRealTime = false;
};

// Reads a description; on a fault returns nothing and says where and what in `error`.
std::optional<EffectDescription> readEffectDescription(const std::string& text, std::string& error);

}  // namespace zel::lv2
