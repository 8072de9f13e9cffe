// The host interface: the record a host receives from `main`, the host callback, and the
// numbers of the requests and host operations that cross the boundary.
//
// Everything here is plain data with a fixed layout. On 32-bit builds the record is exactly the
// 144 bytes hosts read; on 64-bit builds it keeps the same fields in the same order with
// pointers at native width.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define ZEL_CALL __cdecl
#else
#define ZEL_CALL
#endif

extern "C" {

struct AEffect;

// The host's function for everything a plug-in asks of it. The plug-in passes its own record
// first (null only for the version query in `main`). [any thread]
typedef int32_t(ZEL_CALL* HostCallback)(AEffect* effect, int32_t opcode, int32_t index, int32_t value, void* ptr,
                                        float opt);

typedef int32_t(ZEL_CALL* DispatcherEntry)(AEffect* effect, int32_t opcode, int32_t index, int32_t value, void* ptr,
                                           float opt);
typedef void(ZEL_CALL* ProcessEntry)(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames);
typedef void(ZEL_CALL* SetParameterEntry)(AEffect* effect, int32_t index, float value);
typedef float(ZEL_CALL* GetParameterEntry)(AEffect* effect, int32_t index);

// `main`: given the host callback, returns a record for one new instance, or null.
typedef AEffect*(ZEL_CALL* PluginMain)(HostCallback hostCallback);

// The record handed to the host. The plug-in fills it in the effect constructor; the host reads
// it and calls through its entry slots until it sends the close request.
struct AEffect {
  int32_t recordTag;               // 'ZelP'; identifies the record, never changed
  DispatcherEntry dispatcher;      // request entry [ui thread, some requests from any thread]
  ProcessEntry process;            // adds the effect's output to the output buffers [audio thread]
  SetParameterEntry setParameter;  // writes one normalised parameter value [any thread]
  GetParameterEntry getParameter;  // reads one normalised parameter value [any thread]
  int32_t programCount;            // number of programs; fixed at construction
  int32_t parameterCount;          // number of parameters; fixed at construction
  int32_t numInputs;               // audio inputs the effect reads
  int32_t numOutputs;              // audio outputs the effect writes
  int32_t capabilityFlags;         // the capability bits below
  int32_t reservedA;               // 0
  int32_t reservedB;               // 0
  int32_t initialDelay;            // latency in samples
  int32_t realtimeQualities;       // 0 in this system
  int32_t offlineQualities;        // 0 in this system
  float ratio;                     // 1.0
  void* effectObject;              // the effect object that holds this record; never changed
  void* userData;                  // the host's; never touched by the plug-in
  int32_t uniqueID;                // the effect's four-character identifier
  int32_t effectVersion;           // 1
  ProcessEntry processReplacing;   // overwrites the output buffers [audio thread]
  char reservedTail[60];           // all 0
};

// One rectangle of an editor, in pixels: four signed 16-bit edges.
struct ERect {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

}  // extern "C"

static_assert(sizeof(ERect) == 8, "ERect is four 16-bit edges");
static_assert(offsetof(AEffect, reservedTail) + 60 <= sizeof(AEffect), "the reserved tail is 60 bytes");

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(AEffect) == 144, "the host record is 144 bytes on 32-bit Windows");
static_assert(offsetof(AEffect, dispatcher) == 4 && offsetof(AEffect, process) == 8 &&
                  offsetof(AEffect, setParameter) == 12 && offsetof(AEffect, getParameter) == 16 &&
                  offsetof(AEffect, programCount) == 20 && offsetof(AEffect, parameterCount) == 24 &&
                  offsetof(AEffect, numInputs) == 28 && offsetof(AEffect, numOutputs) == 32 &&
                  offsetof(AEffect, capabilityFlags) == 36 && offsetof(AEffect, reservedA) == 40 &&
                  offsetof(AEffect, reservedB) == 44 && offsetof(AEffect, initialDelay) == 48 &&
                  offsetof(AEffect, realtimeQualities) == 52 && offsetof(AEffect, offlineQualities) == 56 &&
                  offsetof(AEffect, ratio) == 60 && offsetof(AEffect, effectObject) == 64 &&
                  offsetof(AEffect, userData) == 68 && offsetof(AEffect, uniqueID) == 72 &&
                  offsetof(AEffect, effectVersion) == 76 && offsetof(AEffect, processReplacing) == 80 &&
                  offsetof(AEffect, reservedTail) == 84,
              "the host record keeps the offsets hosts read");
#endif

namespace zel {

// Four characters packed with the first in the most significant byte.
constexpr int32_t fourCharacters(char a, char b, char c, char d) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24) |
                              (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16) |
                              (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8) |
                              static_cast<uint32_t>(static_cast<unsigned char>(d)));
}

constexpr int32_t kRecordTag = fourCharacters('Z', 'e', 'l', 'P');
constexpr int32_t kDefaultUniqueID = fourCharacters('N', 'o', 'E', 'f');
constexpr int32_t kIdentifyAnswer = fourCharacters('N', 'v', 'E', 'f');

// Capability bits of `capabilityFlags`.
enum Capability : int32_t {
  kHasEditor = 1 << 0,
  kHasClip = 1 << 1,
  kHasVu = 1 << 2,
  kCanMono = 1 << 3,
  kCanProcessReplacing = 1 << 4,
};

// Requests a host sends through the dispatcher.
enum Request : int32_t {
  kRequestOpen = 0,
  kRequestClose = 1,
  kRequestSetProgram = 2,
  kRequestGetProgram = 3,
  kRequestSetProgramName = 4,
  kRequestGetProgramName = 5,
  kRequestParameterLabel = 6,
  kRequestParameterDisplay = 7,
  kRequestParameterName = 8,
  kRequestLevel = 9,
  kRequestSampleRate = 10,
  kRequestBlockSize = 11,
  kRequestSuspendResume = 12,
  kRequestEditorRect = 13,
  kRequestEditorOpen = 14,
  kRequestEditorClose = 15,
  kRequestEditorRedraw = 16,
  kRequestEditorMouse = 17,
  kRequestEditor18 = 18,
  kRequestEditorIdle = 19,
  kRequestEditor20 = 20,
  kRequestEditor21 = 21,
  kRequestIdentify = 22,
};

// Operations a plug-in sends to its host.
enum HostOpcode : int32_t {
  kHostAutomate = 0,      // the user moved a control: index, opt = new value
  kHostVersion = 1,       // the host's version; 0 refuses the plug-in
  kHostCurrentId = 2,     // the unique identifier of the effect being loaded
  kHostIdle = 3,          // give the host idle time
  kHostPinConnected = 4,  // index = pin, value 0 input / 1 output; answer 0 means connected
};

// The longest texts the framework hands a host: parameter names, labels and display texts.
constexpr int kMaxParameterTextLength = 24;

}  // namespace zel
