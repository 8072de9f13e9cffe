// The LV2 UI of a bundle whose effect has an editor (zel_lv2_ui.so, the same binary in every such
// bundle): the effect's own editor in the host's X window, driven through the running instance's
// record, at the host's scale factor. lv2/README.md ("The editor's UI") says how and why.
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/data-access/data-access.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "framework/aeffect.h"
#include "lv2/bridge_access.h"
#include "lv2/bridge_table.h"
#include "platform/window_driver.h"

namespace {

namespace driver = zel::platform::driver;

// One open editor.
struct EditorUi {
  LV2_Handle instance = nullptr;
  const ZelLv2Access* access = nullptr;
  AEffect* record = nullptr;
  LV2UI_Write_Function write = nullptr;
  LV2UI_Controller controller = nullptr;
  zel::platform::Window parent = nullptr;  // the host's window, adopted
  std::string plugin;                      // the URI, for messages
  bool failureTold = false;
  int32_t width = 0, height = 0;  // the editor's rectangle
  const LV2UI_Resize* resize = nullptr;
  LV2_URID scaleFactorKey = 0, floatType = 0;  // 0 without the host's urid:map
  float scaleFactor = 1.0f;                    // the last the host gave

  intptr_t request(int32_t opcode, void* pointer = nullptr) {
    return record->dispatcher(record, opcode, 0, 0, pointer, 0.0f);
  }
};

const void* feature(const LV2_Feature* const* features, const char* uri) {
  for (; features != nullptr && *features != nullptr; ++features)
    if (std::strcmp((*features)->URI, uri) == 0) return (*features)->data;
  return nullptr;
}

LV2UI_Handle refuse(const std::string& why) {
  std::fprintf(stderr, "zel-lv2 ui: %s\n", why.c_str());
  return nullptr;
}

// The host's scale factor among the options, when they hold one.
std::optional<float> scaleFactorIn(const EditorUi& ui, const LV2_Options_Option* options) {
  if (ui.scaleFactorKey == 0) return std::nullopt;
  for (; options != nullptr && (options->key != 0 || options->value != nullptr); ++options)
    if (options->key == ui.scaleFactorKey && options->type == ui.floatType && options->size == sizeof(float) &&
        options->value != nullptr)
      return *static_cast<const float*>(options->value);
  return std::nullopt;
}

// Draws the editor at the scale nearest to the factor and tells the host its size.
void applyScaleFactor(EditorUi& ui, float factor) {
  const zel::platform::DisplayScale scale = zel::platform::nearestScale(factor);
  if (factor != static_cast<float>(scale.factor()) && factor != ui.scaleFactor)
    std::fprintf(stderr, "zel-lv2 ui: %s: the host's scale factor %g is not 1, 1.5 or 2: the editor is drawn at %g\n",
                 ui.plugin.c_str(), static_cast<double>(factor), scale.factor());
  ui.scaleFactor = factor;
  driver::setWindowScale(ui.parent, scale);
  if (ui.resize != nullptr && ui.resize->ui_resize != nullptr)
    ui.resize->ui_resize(ui.resize->handle, zel::platform::toDevice(ui.width, scale),
                         zel::platform::toDevice(ui.height, scale));
}

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features) {
  const void* parentWindow = feature(features, LV2_UI__parent);
  auto instance = static_cast<LV2_Handle>(const_cast<void*>(feature(features, LV2_INSTANCE_ACCESS_URI)));
  const auto* data = static_cast<const LV2_Extension_Data_Feature*>(feature(features, LV2_DATA_ACCESS_URI));
  const auto* resize = static_cast<const LV2UI_Resize*>(feature(features, LV2_UI__resize));
  const auto* map = static_cast<const LV2_URID_Map*>(feature(features, LV2_URID__map));
  const auto* options = static_cast<const LV2_Options_Option*>(feature(features, LV2_OPTIONS__options));
  const std::string plugin = pluginUri != nullptr ? pluginUri : "?";
  if (parentWindow == nullptr) return refuse(plugin + ": the host gives no parent window (ui:parent)");
  if (instance == nullptr || data == nullptr || data->data_access == nullptr)
    return refuse(plugin + ": the host gives no access to the running instance (instance-access, data-access)");
  const auto* access = static_cast<const ZelLv2Access*>(data->data_access(ZEL_LV2_ACCESS_URI));
  if (access == nullptr) return refuse(plugin + ": the instance is not one of the Zel bridge's");

  std::unique_ptr<EditorUi> ui(new (std::nothrow) EditorUi);
  if (!ui) return refuse(plugin + ": out of memory");
  ui->instance = instance;
  ui->access = access;
  ui->record = access->record(instance);
  ui->write = write;
  ui->controller = controller;
  ui->plugin = plugin;
  ui->resize = resize;
  if (map != nullptr && map->map != nullptr) {
    ui->scaleFactorKey = map->map(map->handle, LV2_UI__scaleFactor);
    ui->floatType = map->map(map->handle, LV2_ATOM__Float);
  }
  ERect* rect = nullptr;
  if (ui->record == nullptr || ui->request(zel::kRequestEditorRect, &rect) == 0 || rect == nullptr)
    return refuse(plugin + ": the effect has no editor");
  ui->width = rect->right - rect->left;
  ui->height = rect->bottom - rect->top;
  ui->parent = driver::adoptWindow(reinterpret_cast<uintptr_t>(parentWindow));
  if (ui->parent == nullptr) {
    const std::string failure = driver::desktopFailure(nullptr);
    return refuse(plugin + (failure.empty() ? ": no X display for the editor, or the parent window is gone"
                                            : ": cannot use the parent window: " + failure));
  }
  const std::optional<float> factor = scaleFactorIn(*ui, options);
  driver::setWindowScale(ui->parent, zel::platform::nearestScale(factor.value_or(1.0f)));
  if (ui->request(zel::kRequestEditorOpen, ui->parent) == 0) {
    const std::string failure = driver::desktopFailure(ui->parent);
    driver::destroyHostWindow(ui->parent);
    return refuse(plugin + ": the editor did not open" + (failure.empty() ? "" : ": " + failure));
  }
  // The widget is the editor's X window: an editor that has none (the server refused it) is no UI.
  const std::string failure = driver::desktopFailure(ui->parent);
  if (!failure.empty() || driver::childWindow(ui->parent) == nullptr) {
    ui->request(zel::kRequestEditorClose);
    driver::destroyHostWindow(ui->parent);
    return refuse(plugin + ": the editor's window failed: " + (failure.empty() ? "it made none" : failure));
  }
  *widget = reinterpret_cast<LV2UI_Widget>(driver::nativeHandle(driver::childWindow(ui->parent)));
  applyScaleFactor(*ui, factor.value_or(1.0f));
  driver::paint(ui->parent);
  return ui.release();
}

void cleanup(LV2UI_Handle handle) {
  auto* ui = static_cast<EditorUi*>(handle);
  ui->request(zel::kRequestEditorClose);
  // The editor's windows go; the host's window stays the host's.
  driver::destroyHostWindow(ui->parent);
  delete ui;
}

// The host's idle call: the desktop's events, the editor's idle request, and the moves of the
// controls since the last call, handed to the host.
int idle(LV2UI_Handle handle) {
  auto* ui = static_cast<EditorUi*>(handle);
  driver::processMessages();
  ui->request(zel::kRequestEditorIdle);
  driver::processMessages();
  ZelLv2Automation moves[32];
  for (uint32_t count; (count = ui->access->takeAutomations(ui->instance, moves, 32)) > 0;)
    for (uint32_t i = 0; i < count; ++i) ui->write(ui->controller, moves[i].port, sizeof(float), 0, &moves[i].value);
  // Another program ended the host's window under the editor, or the server refused the
  // editor's window or its picture: the UI is done.
  const std::string failure = driver::desktopFailure(ui->parent);
  if (!failure.empty() && !ui->failureTold) {
    std::fprintf(stderr, "zel-lv2 ui: %s: the editor's window failed: %s\n", ui->plugin.c_str(), failure.c_str());
    ui->failureTold = true;
  }
  return driver::closeRequested(ui->parent) ? 1 : 0;
}

const LV2UI_Idle_Interface kIdle = {idle};

// The options the host reads: the scale factor the editor is drawn at.
uint32_t getOptions(LV2_Handle handle, LV2_Options_Option* options) {
  auto* ui = static_cast<EditorUi*>(handle);
  uint32_t status = LV2_OPTIONS_SUCCESS;
  for (; options != nullptr && (options->key != 0 || options->value != nullptr); ++options) {
    if (ui->scaleFactorKey == 0 || options->key != ui->scaleFactorKey) {
      status |= LV2_OPTIONS_ERR_BAD_KEY;
      continue;
    }
    options->type = ui->floatType;
    options->size = sizeof(float);
    options->value = &ui->scaleFactor;
  }
  return status;
}

// A new scale factor from the host: the editor's windows take their places at it and are painted
// again, and the host hears of the new size.
uint32_t setOptions(LV2_Handle handle, const LV2_Options_Option* options) {
  auto* ui = static_cast<EditorUi*>(handle);
  const std::optional<float> factor = scaleFactorIn(*ui, options);
  if (!factor) return LV2_OPTIONS_ERR_BAD_KEY;
  applyScaleFactor(*ui, *factor);
  driver::processMessages();
  return LV2_OPTIONS_SUCCESS;
}

const LV2_Options_Interface kOptions = {getOptions, setOptions};

const void* extensionData(const char* uri) {
  if (std::strcmp(uri, LV2_UI__idleInterface) == 0) return &kIdle;
  if (std::strcmp(uri, LV2_OPTIONS__interface) == 0) return &kOptions;
  return nullptr;
}

// The descriptor with its URI, which must live as long as the descriptor.
struct Ui {
  std::string uri;
  LV2UI_Descriptor descriptor{};

  explicit Ui(std::string uiUri) : uri(std::move(uiUri)) {
    descriptor = {uri.c_str(), instantiate, cleanup, nullptr, extensionData};
  }
};

}  // namespace

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
  // Made on the first call from the bundle the binary was loaded from, and kept while it is.
  static const std::unique_ptr<Ui> ui = []() -> std::unique_ptr<Ui> {
    try {
      const std::string bundle = zel::lv2::bundleOfBinary(reinterpret_cast<void*>(&lv2ui_descriptor));
      if (bundle.empty()) return nullptr;
      std::string error;
      const auto table = zel::lv2::readBundleTable(bundle, error);
      if (!table) {
        std::fprintf(stderr, "zel-lv2 ui: %s\n", error.c_str());
        return nullptr;
      }
      return std::make_unique<Ui>(zel::lv2::editorUiUri(table->uri));
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }();
  return index == 0 && ui ? &ui->descriptor : nullptr;
}
