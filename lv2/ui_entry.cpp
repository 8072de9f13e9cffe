// The LV2 UI of a bundle whose effect has an editor (zel_lv2_ui.so, the same binary in every such
// bundle): the effect's own editor, opened inside the host's window (ui:parent) as an X11 UI.
//
// The UI reaches the running effect itself: instance-access hands it the bridge instance and
// data-access the bridge's ZelLv2Access, whose record the UI sends the editor requests (rect,
// open, idle, close) exactly as zelhost does. The editor's window is then a child of the host's X
// window through the x11 window backend (platform/x11: the parent is adopted, the editor's
// window becomes a real X window in it). A move of a control reaches the effect at once, the
// bridge's callback posts it, and at the next idle the UI hands it to the host with its write
// function, so that the host sets the port and records the move as automation. A port the host
// changes reaches the effect in the bridge's run, and the effect's own update cycle (postUpdate,
// then the idle request) shows it on the panel: the UI needs no port events.
//
// The UI learns its URI from the bridge table of the bundle it was loaded from: the plug-in's URI
// with "#editor" (editorUiUri; "/editor" after a URI's own fragment).
#include <lv2/core/lv2.h>
#include <lv2/data-access/data-access.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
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

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features) {
  const void* parentWindow = feature(features, LV2_UI__parent);
  auto instance = static_cast<LV2_Handle>(const_cast<void*>(feature(features, LV2_INSTANCE_ACCESS_URI)));
  const auto* data = static_cast<const LV2_Extension_Data_Feature*>(feature(features, LV2_DATA_ACCESS_URI));
  const auto* resize = static_cast<const LV2UI_Resize*>(feature(features, LV2_UI__resize));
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
  ERect* rect = nullptr;
  if (ui->record == nullptr || ui->request(zel::kRequestEditorRect, &rect) == 0 || rect == nullptr)
    return refuse(plugin + ": the effect has no editor");
  const int32_t width = rect->right - rect->left, height = rect->bottom - rect->top;
  ui->parent = driver::adoptWindow(reinterpret_cast<uintptr_t>(parentWindow));
  if (ui->parent == nullptr) {
    const std::string failure = driver::desktopFailure(nullptr);
    return refuse(plugin + (failure.empty() ? ": no X display for the editor, or the parent window is gone"
                                            : ": cannot use the parent window: " + failure));
  }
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
  driver::paint(ui->parent);
  *widget = reinterpret_cast<LV2UI_Widget>(driver::nativeHandle(driver::childWindow(ui->parent)));
  if (resize != nullptr && resize->ui_resize != nullptr) resize->ui_resize(resize->handle, width, height);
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

const void* extensionData(const char* uri) { return std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &kIdle : nullptr; }

// The descriptor with its URI, which must live as long as the descriptor.
struct Ui {
  std::string uri;
  LV2UI_Descriptor descriptor{};

  explicit Ui(std::string uiUri) : uri(std::move(uiUri)) {
    descriptor = {uri.c_str(), instantiate, cleanup, nullptr, extensionData};
  }
};

}  // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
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
