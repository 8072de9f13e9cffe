// A plug-in with room for one instance, for the host library's registry: `main` returns the same
// record whenever it is free, as an allocator that reuses an address does; request 1 frees the
// record and then runs the hook the test set, so that the test can call `main` again from inside
// the close, as another thread of the host could at that moment. setParameter reports the value
// to the host as a moved control (host opcode 0).
#include <cstring>

#include "framework/aeffect.h"
// On Windows reused_record_exports.def exports reusedMain as `main`.
#include "tests/host/fixture_exports.h"

namespace {

AEffect record;
HostCallback host = nullptr;
bool inUse = false;
void (*closeHook)() = nullptr;

int32_t ZEL_CALL dispatch(AEffect*, int32_t opcode, int32_t, int32_t, void*, float) {
  if (opcode != zel::kRequestClose) return 0;
  inUse = false;
  if (closeHook) closeHook();
  return 1;
}

void ZEL_CALL process(AEffect*, float**, float**, int32_t) {}
void ZEL_CALL setParameter(AEffect* effect, int32_t index, float value) {
  host(effect, zel::kHostAutomate, index, 0, nullptr, value);
}
float ZEL_CALL getParameter(AEffect*, int32_t) { return 0.0f; }

}  // namespace

// The hook runs after each close has freed the record; null for none.
EXPORTED void setCloseHook(void (*hook)()) { closeHook = hook; }

extern "C" AEffect* ZEL_CALL reusedMain(HostCallback callback) ENTRY_NAME;
extern "C" AEffect* ZEL_CALL reusedMain(HostCallback callback) {
  if (inUse) return nullptr;
  inUse = true;
  host = callback;
  std::memset(&record, 0, sizeof record);
  record.recordTag = zel::kRecordTag;
  record.dispatcher = dispatch;
  record.process = process;
  record.processReplacing = process;
  record.setParameter = setParameter;
  record.getParameter = getParameter;
  record.parameterCount = 4;
  record.numOutputs = 2;
  record.ratio = 1.0f;
  return &record;
}
