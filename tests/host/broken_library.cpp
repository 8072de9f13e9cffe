// Libraries that are not usable plug-ins, for zelhost's error paths:
//   BROKEN_NO_ENTRY   exports no `main`
//   BROKEN_REFUSES    `main` returns no record
//   BROKEN_BAD_TAG    `main` returns a record without the tag
#include <cstring>

#include "framework/aeffect.h"
// On Windows broken_exports.def exports brokenMain as `main`.
#include "tests/host/fixture_exports.h"

#if !defined(BROKEN_NO_ENTRY)

extern "C" AEffect* ZEL_CALL brokenMain(HostCallback) ENTRY_NAME;
extern "C" AEffect* ZEL_CALL brokenMain(HostCallback) {
#if defined(BROKEN_REFUSES)
  return nullptr;
#else
  static AEffect record;
  std::memset(&record, 0, sizeof record);
  record.recordTag = zel::fourCharacters('N', 'o', 'p', 'e');
  return &record;
#endif
}
#else
EXPORTED int notAPlugin() { return 0; }
#endif
