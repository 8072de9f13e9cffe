#include "framework/plugin_entry.h"

#include "framework/audioeffect.h"

void* hInstance = nullptr;
std::atomic<int16_t> oome{0};

extern "C" int32_t DllEntryPoint(void* module, uint32_t reason, void*) {
  hInstance = module;
  if (reason == kLibraryLoad) zel::deliverable::libraryLoaded();
  if (reason == kLibraryUnload) zel::deliverable::libraryUnloading();
  return 1;
}

extern "C" AEffect* ZEL_CALL zelMain(HostCallback hostCallback) {
  if (hostCallback == nullptr) return nullptr;
  if (hostCallback(nullptr, zel::kHostVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
  AudioEffect* effect = zel::deliverable::createEffect(hostCallback);
  if (effect == nullptr) return nullptr;
  if (oome.load() != 0) {
    delete effect;
    return nullptr;
  }
  return effect->getRecord();
}
