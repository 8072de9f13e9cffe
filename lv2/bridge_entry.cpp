// The bridge's LV2 entry points. One binary serves every bundle: it learns its plug-in's URI
// from the bridge table of the bundle it was loaded from, through lv2_lib_descriptor (which
// hosts call with the bundle's path) or, for hosts that know only lv2_descriptor, from the
// folder the binary itself was loaded from.
#include <lv2/core/lv2.h>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "lv2/bridge_access.h"
#include "lv2/bridge_instance.h"

namespace {

using zel::lv2::BridgeInstance;

BridgeInstance* instanceOf(LV2_Handle handle) { return static_cast<BridgeInstance*>(handle); }

LV2_Handle instantiate(const LV2_Descriptor*, double sampleRate, const char* bundlePath,
                       const LV2_Feature* const* features) {
  std::string error;
  try {
    std::unique_ptr<BridgeInstance> instance =
        BridgeInstance::create(bundlePath ? bundlePath : "", sampleRate, features, error);
    if (instance) return instance.release();
  } catch (const std::bad_alloc&) {
    error = std::string(bundlePath ? bundlePath : "") + ": out of memory";
  }
  std::fprintf(stderr, "zel-lv2: %s\n", error.c_str());
  return nullptr;
}

void connectPort(LV2_Handle handle, uint32_t port, void* data) { instanceOf(handle)->connectPort(port, data); }
void activate(LV2_Handle handle) { instanceOf(handle)->activate(); }
void run(LV2_Handle handle, uint32_t frames) { instanceOf(handle)->run(frames); }
void deactivate(LV2_Handle handle) { instanceOf(handle)->deactivate(); }
void cleanup(LV2_Handle handle) { delete instanceOf(handle); }

const ZelLv2Access kAccess = {
    [](LV2_Handle handle) { return instanceOf(handle)->recordForUi(); },
    [](LV2_Handle handle, ZelLv2Automation* automations, uint32_t capacity) {
      return instanceOf(handle)->takeAutomations(automations, capacity);
    },
    [](LV2_Handle handle, int32_t parameter) { return instanceOf(handle)->portOfParameter(parameter); },
};

const void* extensionData(const char* uri) {
  if (std::string(uri) == ZEL_LV2_ACCESS_URI) return &kAccess;
  return nullptr;
}

// A descriptor with its URI, which must live as long as the descriptor.
struct Plugin {
  std::string uri;
  LV2_Descriptor descriptor{};

  explicit Plugin(std::string pluginUri) : uri(std::move(pluginUri)) {
    descriptor = {uri.c_str(), instantiate, connectPort, activate, run, deactivate, cleanup, extensionData};
  }
};

// The plug-in of the bundle at `bundlePath`, or null (and one line on stderr).
std::unique_ptr<Plugin> pluginOfBundle(const std::string& bundlePath) {
  std::string error;
  const auto table = zel::lv2::readBundleTable(bundlePath, error);
  if (!table) {
    std::fprintf(stderr, "zel-lv2: %s\n", error.c_str());
    return nullptr;
  }
  return std::make_unique<Plugin>(table->uri);
}

// What lv2_lib_descriptor hands out: one per bundle, kept while the binary is loaded, since not
// every host cleans up what it was handed.
struct Library {
  LV2_Lib_Descriptor descriptor{};
  std::unique_ptr<Plugin> plugin;
};

}  // namespace

LV2_SYMBOL_EXPORT const LV2_Lib_Descriptor* lv2_lib_descriptor(const char* bundlePath, const LV2_Feature* const*) {
  static std::mutex lock;
  static std::map<std::string, std::unique_ptr<Library>> libraries;
  try {
    const std::string bundle = bundlePath ? bundlePath : "";
    std::lock_guard<std::mutex> hold(lock);
    auto& library = libraries[bundle];
    if (!library) {
      auto made = std::make_unique<Library>();
      made->plugin = pluginOfBundle(bundle);
      if (!made->plugin) {
        libraries.erase(bundle);
        return nullptr;
      }
      made->descriptor.handle = made.get();
      made->descriptor.size = sizeof(LV2_Lib_Descriptor);
      made->descriptor.cleanup = [](LV2_Lib_Handle) {};
      made->descriptor.get_plugin = [](LV2_Lib_Handle handle, uint32_t index) -> const LV2_Descriptor* {
        return index == 0 ? &static_cast<Library*>(handle)->plugin->descriptor : nullptr;
      };
      library = std::move(made);
    }
    return &library->descriptor;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
  // Made on the first call and kept while the binary is loaded.
  static const std::unique_ptr<Plugin> plugin = []() -> std::unique_ptr<Plugin> {
    try {
      const std::string bundle = zel::lv2::bundleOfBinary(reinterpret_cast<void*>(&lv2_descriptor));
      return bundle.empty() ? nullptr : pluginOfBundle(bundle);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }();
  return index == 0 && plugin ? &plugin->descriptor : nullptr;
}
