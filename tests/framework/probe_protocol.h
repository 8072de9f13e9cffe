// What the probe test plug-in and its tests agree on.
#pragma once

#include <cstdint>

#include "framework/aeffect.h"

namespace probe {

constexpr int32_t kPrograms = 4;
constexpr int32_t kParameters = 5;
constexpr int32_t kUniqueID = zel::fourCharacters('P', 'r', 'o', 'b');
constexpr int32_t kProgramNameLength = 15;
constexpr int16_t kEditorWidth = 200;
constexpr int16_t kEditorHeight = 120;
// A host answering this version makes the constructor fail as if memory had run out.
constexpr int32_t kFailingVersion = 666;
// What the probe's own dispatcher returns to a close.
constexpr int32_t kCloseAnswer = 77;
constexpr const char* kLongName = "long2string, a name longer than any host field";

// getParameter of these indices reports.
enum Read : int32_t {
  kReadSuspends = 100,
  kReadResumes,
  kReadUpdates,
  kReadOpens,
  kReadOutputConnected,
  kReadInputConnected,
  kReadMasterVersion,
  kReadLiveEffects,
  kReadLiveEditors,
  kReadSampleRate,
  kReadBlockSize,
  kReadParentWindow,
  kReadRedrawBottom,
  kReadLongestBlock,  // the most frames one call of an audio entry was given
};

// setParameter of these indices acts.
enum Act : int32_t {
  kActAutomate = 200,  // setParameterAutomated(0, value)
  kActHasVu,           // hasVu(value != 0)
  kActHasClip,
  kActCanMono,
  kActPostUpdate,   // the editor's postUpdate
  kActPlainEditor,  // replaces the editor by one with only the base behaviour
  kActNoEditor,     // detaches and destroys the editor
};

}  // namespace probe
