// Our four effects' declarations and documented text lengths, and the conventions for others.
#include "host/known_effects.h"

#include <cctype>
#include <map>
#include <string>

#include "framework/aeffect.h"
#include "host/plugin_host.h"

namespace zel::host {

namespace {

// The peak limits hold for inputs within -1..1 and parameter values within 0..1; the reason is
// printed with every finding about the level.
const KnownEffect kKnownEffects[] = {
    {.uniqueID = fourCharacters('D', 'A', 'C', '1'),
     .name = "Panswirl",
     .programs = 16,
     .inputs = 1,
     .outputs = 2,
     .capabilities = kCanMono | kCanProcessReplacing,
     .programNameLength = 23,
     .parameterNameLength = 12,  // "      PAN   "
     .labelLength = 22,          // "ms" and 20 blanks
     .displayLength = 19,        // the balance bar
     .editorWidth = 0,
     .editorHeight = 0,
     .peakLimit = 1.0001f,
     .peakReason = "the delayed input times a balance gain of at most 1"},
    {.uniqueID = fourCharacters('F', 't', 'r', 'x'),
     .name = "Filtrix",
     .programs = 16,
     .inputs = 2,
     .outputs = 2,
     .capabilities = kCanMono | kCanProcessReplacing,
     .programNameLength = 31,
     .parameterNameLength = 8,
     .labelLength = 8,
     .displayLength = 8,
     .editorWidth = 536,
     .editorHeight = 280,
     .peakLimit = 1.0e8f,
     .peakReason = "the delay's feedback of up to 0.9999999 lets repeats build up to about ten million times the "
                   "filter's output"},
    {.uniqueID = fourCharacters('R', 'w', 'r', 'p'),
     .name = "Ringwarp",
     .programs = 5,
     .inputs = 2,
     .outputs = 2,
     .capabilities = kCanMono | kCanProcessReplacing,
     .programNameLength = 64,
     .parameterNameLength = 10,  // "Enable LFO"
     .labelLength = 6,
     .displayLength = 12,  // "0.001...0.01"
     .editorWidth = 400,
     .editorHeight = 310,
     .peakLimit = 1.0001f,
     .peakReason = "input level, carrier and output level are each at most 1"},
    {.uniqueID = fourCharacters('P', 'l', 's', 'G'),
     .name = "Pulsegate",
     .programs = 5,
     .inputs = 2,
     .outputs = 2,
     .capabilities = kCanMono | kCanProcessReplacing,
     .programNameLength = 64,
     .parameterNameLength = 12,  // "Output level"
     .labelLength = 9,
     .displayLength = 9,  // "1/16 note"
     .editorWidth = 414,
     .editorHeight = 170,
     .peakLimit = 2.0001f,
     .peakReason = "the gate's peak gain is 2 at full intensity"},
};

// Any other plug-in: the texts the standard's framework hands a host, and a level far above
// anything musical.
const KnownEffect kUnknownEffect = {.uniqueID = 0,
                                    .name = "an unknown plug-in",
                                    .programs = -1,
                                    .inputs = -1,
                                    .outputs = -1,
                                    .capabilities = -1,
                                    .programNameLength = kMaxParameterTextLength,
                                    .parameterNameLength = kMaxParameterTextLength,
                                    .labelLength = kMaxParameterTextLength,
                                    .displayLength = kMaxParameterTextLength,
                                    .editorWidth = 0,
                                    .editorHeight = 0,
                                    .peakLimit = 1000.0f,
                                    .peakReason = "+60 dBFS, the limit for a plug-in the battery does not know"};

}  // namespace

const KnownEffect& knownEffect(int32_t uniqueID) {
  for (const KnownEffect& effect : kKnownEffects)
    if (effect.uniqueID == uniqueID) return effect;
  return kUnknownEffect;
}

bool isKnown(const KnownEffect& effect) { return &effect != &kUnknownEffect; }

namespace {

// Each effect's units.txt as the build found it, by the effect's folder.
struct UnitsText {
  const char* effect;
  const char* text;
};
const UnitsText kUnitsTexts[] = {
#include "known_units.inc"
};

}  // namespace

const UnitMappings* knownUnitMappings(int32_t uniqueID) {
  const KnownEffect& effect = knownEffect(uniqueID);
  if (!isKnown(effect)) return nullptr;
  static const std::map<std::string, UnitMappings> mappings = [] {
    std::map<std::string, UnitMappings> read;
    for (const UnitsText& units : kUnitsTexts) {
      std::string error;
      auto found = UnitMappings::read(units.text, error);
      if (!found) throw HostError(std::string(units.effect) + "/units.txt: " + error);
      read.emplace(units.effect, std::move(*found));
    }
    return read;
  }();
  std::string folder = effect.name;
  for (char& c : folder) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto found = mappings.find(folder);
  return found == mappings.end() ? nullptr : &found->second;
}

}  // namespace zel::host
