// The editors' LV2 UI in a host of the test's own, on a real X server: lilv makes the plug-in
// instance from the bundle, the test gives the UI an X window of its own as the parent, the
// running instance (instance-access, data-access) and a write function, and calls the UI's idle
// as hosts do. Checked: the Turtle declares the X11 UI; the editor opens as a child window of the
// parent at its size and reports that size (ui:resize); open and close cycles leave none of the
// UI's X windows behind and hold the same X resources (the server's count for the window
// system's connection) and window-system objects from the second cycle on; a port the host
// changes shows on the panel (read back from the screen, equal to the headless snapshot); a
// knob drag by the X pointer (xdotool) reaches the host through the write function; a host
// without what the UI needs, or whose window cannot hold the editor's, gets no UI and one line;
// a host that destroys its window first is told at the next idle that the UI is done; the editor
// is drawn at the scale factor the host's options give and follows a new one the host sets.
// Needs an X display: ctest -L display under xvfb-run.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/data-access/data-access.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "lv2/bridge_table.h"
#include "platform/image.h"
#include "platform/window_driver.h"
#include "tests/lv2/lv2_test_support.h"
#include "tests/support/artwork_pictures.h"
#include "tests/support/pointer_cases.h"
#include "tests/support/test_support.h"
#include "tests/support/x_server.h"

// Last: Xlib's macros would rewrite the headers above.
#include <X11/Xlib.h>

namespace {

namespace driver = zel::platform::driver;
using zel::platform::Image;
using zel::test::describe;
using zel::test::XResources;

struct EditorSize {
  const char* effect;
  int width, height;
};
constexpr EditorSize kEditors[] = {{"filtrix", 536, 280}, {"ringwarp", 400, 310}, {"pulsegate", 414, 170}};

// The bridge's access interface, answered by the test's data-access feature.
const ZelLv2Access* currentAccess = nullptr;
const void* dataAccess(const char* uri) {
  return std::string(uri) == ZEL_LV2_ACCESS_URI ? static_cast<const void*>(currentAccess) : nullptr;
}

int resize(LV2UI_Feature_Handle handle, int width, int height);

// What the UI told the host, and the resize feature it tells it through, which lives as long as
// the UI.
struct HostSide {
  std::vector<std::pair<uint32_t, float>> writes;  // port, value
  int resizedWidth = 0, resizedHeight = 0;
  LV2UI_Resize resizer{this, resize};
};

void write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer) {
  if (protocol != 0 || size != sizeof(float)) return;
  static_cast<HostSide*>(controller)->writes.emplace_back(port, *static_cast<const float*>(buffer));
}

int resize(LV2UI_Feature_Handle handle, int width, int height) {
  auto* side = static_cast<HostSide*>(handle);
  side->resizedWidth = width;
  side->resizedHeight = height;
  return 0;
}

// The UI binary of a bundle and its descriptor.
class UiBinary {
 public:
  explicit UiBinary(const std::string& bundle)
      : library_(dlopen((bundle + "/zel_lv2_ui.so").c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (library_ == nullptr) return;
    const auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library_, "lv2ui_descriptor"));
    if (entry != nullptr) descriptor_ = entry(0);
  }
  ~UiBinary() {
    if (library_ != nullptr) dlclose(library_);
  }
  UiBinary(const UiBinary&) = delete;
  UiBinary& operator=(const UiBinary&) = delete;
  const LV2UI_Descriptor* descriptor() const { return descriptor_; }

 private:
  void* library_;
  const LV2UI_Descriptor* descriptor_ = nullptr;
};

class Lv2Ui : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display: run the display tests under xvfb-run";
    ASSERT_NE(display_, nullptr);
    ASSERT_TRUE(server_.countsResources()) << "the server has no X-Resource extension";
  }

  // The effect's plug-in instance made by lilv from its bundle, running, and the bundle's UI.
  struct Effect {
    std::string bundle, uri;
    zel::lv2test::World world;
    std::unique_ptr<zel::lv2test::Host> host;
    UiBinary library;
    explicit Effect(const std::string& name)
        : bundle(zel::lv2test::bundlePath(name)),
          uri(zel::lv2test::effect(name).uri),
          world({bundle}),
          host(zel::lv2test::Host::open(world, uri)),
          library(bundle) {
      if (host) host->activate();
    }
    ~Effect() {
      if (host) host->deactivate();
    }
    bool ready() const { return host != nullptr && library.descriptor() != nullptr; }
  };

  // A mapped top-level window of the test's connection: the host's parent window.
  ::Window makeParent(int width, int height) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = StructureNotifyMask;
    const ::Window window = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, width, height, 0, CopyFromParent,
                                          InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
    XMapWindow(display_, window);
    XEvent mapped;
    XWindowEvent(display_, window, StructureNotifyMask, &mapped);
    while (mapped.type != MapNotify) XWindowEvent(display_, window, StructureNotifyMask, &mapped);
    return window;
  }

  // Instantiates the UI as a host does, with the scale factor among the options when one is
  // given; null when it refuses.
  LV2UI_Handle open(const LV2UI_Descriptor* descriptor, zel::lv2test::Host& host, const std::string& uri,
                    const std::string& bundle, ::Window parent, HostSide& side, ::Window& widget,
                    std::optional<float> scaleFactor = std::nullopt) {
    currentAccess = host.access();
    LV2_Extension_Data_Feature data{dataAccess};
    const float factor = scaleFactor.value_or(1.0f);
    const LV2_Options_Option options[] = {
        {LV2_OPTIONS_INSTANCE, 0, host.map(LV2_UI__scaleFactor), sizeof(float), host.map(LV2_ATOM__Float), &factor},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    const LV2_Feature parentFeature{LV2_UI__parent, reinterpret_cast<void*>(parent)};
    const LV2_Feature instanceFeature{LV2_INSTANCE_ACCESS_URI, host.handle()};
    const LV2_Feature dataFeature{LV2_DATA_ACCESS_URI, &data};
    const LV2_Feature resizeFeature{LV2_UI__resize, &side.resizer};
    const LV2_Feature mapFeature{LV2_URID__map, host.uridMap()};
    const LV2_Feature optionsFeature{LV2_OPTIONS__options, const_cast<LV2_Options_Option*>(options)};
    const LV2_Feature* features[] = {
        &parentFeature,  &instanceFeature, &dataFeature, &resizeFeature, scaleFactor ? &mapFeature : nullptr,
        &optionsFeature, nullptr};
    LV2UI_Widget made = nullptr;
    const LV2UI_Handle ui =
        descriptor->instantiate(descriptor, uri.c_str(), bundle.c_str(), write, &side, &made, features);
    widget = static_cast<::Window>(reinterpret_cast<uintptr_t>(made));
    return ui;
  }

  // Ten of the UI's idle calls with the host's blocks between them, 20 ms apart.
  void idle(const LV2UI_Descriptor* descriptor, LV2UI_Handle ui, zel::lv2test::Host& host) {
    const auto* interface = static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
    ASSERT_NE(interface, nullptr);
    for (int call = 0; call < 10; ++call) {
      host.run(512);
      EXPECT_EQ(interface->idle(ui), 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // The UI's idle calls with the host's blocks between them until `arrived` says that what the
  // test waits for has come (a picture on the screen, a write), or for ten seconds.
  void idleUntil(const LV2UI_Descriptor* descriptor, LV2UI_Handle ui, zel::lv2test::Host& host,
                 const std::function<bool()>& arrived) {
    const auto* interface = static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
    ASSERT_NE(interface, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
      host.run(512);
      EXPECT_EQ(interface->idle(ui), 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (!arrived() && std::chrono::steady_clock::now() < deadline);
  }
  // Whether the window's area of the picture's size shows the picture.
  bool shows(::Window window, const Image& picture) const {
    return zel::test::pictureDifferences(server_.pixelsOf(window, picture.width, picture.height), picture).empty();
  }

  zel::test::XServerView server_;
  Display* display_ = server_.display();
};

TEST_F(Lv2Ui, TheTurtleDeclaresTheEditorAsAnX11UiOfTheBundlesWithAnEditor) {
  for (const auto& effect : zel::lv2test::effects()) {
    SCOPED_TRACE(effect.name);
    zel::lv2test::World world({zel::lv2test::bundlePath(effect.name)});
    const LilvPlugin* plugin = world.plugin(effect.uri);
    ASSERT_NE(plugin, nullptr);
    LilvUIs* uis = lilv_plugin_get_uis(plugin);
    const bool editor = effect.name != "panswirl";
    EXPECT_EQ(lilv_uis_size(uis), editor ? 1u : 0u);
    LILV_FOREACH(uis, entry, uis) {
      const LilvUI* ui = lilv_uis_get(uis, entry);
      EXPECT_EQ(std::string(lilv_node_as_uri(lilv_ui_get_uri(ui))), zel::lv2::editorUiUri(effect.uri));
      LilvNode* x11 = lilv_new_uri(world.get(), LV2_UI__X11UI);
      EXPECT_TRUE(lilv_ui_is_a(ui, x11));
      lilv_node_free(x11);
      char* binary = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr);
      EXPECT_EQ(std::string(binary != nullptr ? binary : ""), zel::lv2test::bundlePath(effect.name) + "/zel_lv2_ui.so");
      lilv_free(binary);
      UiBinary library(zel::lv2test::bundlePath(effect.name));
      ASSERT_NE(library.descriptor(), nullptr);
      EXPECT_EQ(std::string(library.descriptor()->URI), zel::lv2::editorUiUri(effect.uri));
    }
    lilv_uis_free(uis);
  }
}

TEST_F(Lv2Ui, OpenCloseCyclesInTheHostsWindowLeaveNothingBehind) {
  constexpr int kCycles = 5;
  for (const EditorSize& editor : kEditors) {
    SCOPED_TRACE(editor.effect);
    Effect effect(editor.effect);
    ASSERT_TRUE(effect.ready());
    const LV2UI_Descriptor* descriptor = effect.library.descriptor();
    const ::Window parent = makeParent(editor.width, editor.height);
    std::vector<XResources> opened, closed;
    std::vector<std::vector<int32_t>> objects;
    unsigned long client = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
      HostSide side;
      ::Window widget = 0;
      const LV2UI_Handle ui = open(descriptor, *effect.host, effect.uri, effect.bundle, parent, side, widget);
      ASSERT_NE(ui, nullptr);
      EXPECT_EQ(side.resizedWidth, editor.width);
      EXPECT_EQ(side.resizedHeight, editor.height);
      ::Window rootOfIt = 0, parentOfIt = 0, *children = nullptr;
      unsigned int count = 0;
      ASSERT_NE(XQueryTree(display_, widget, &rootOfIt, &parentOfIt, &children, &count), 0)
          << "the widget is no window";
      if (children != nullptr) XFree(children);
      EXPECT_EQ(parentOfIt, parent) << "the editor's window is a child of the host's";
      XWindowAttributes attributes{};
      XGetWindowAttributes(display_, widget, &attributes);
      EXPECT_EQ(attributes.width, editor.width);
      EXPECT_EQ(attributes.height, editor.height);
      EXPECT_EQ(attributes.map_state, IsViewable);
      if (client == 0) client = server_.clientOf(widget);
      ASSERT_NE(client, 0u);
      idle(descriptor, ui, *effect.host);
      opened.push_back(server_.resourcesOf(client));
      descriptor->cleanup(ui);
      XSync(display_, False);
      closed.push_back(server_.resourcesOf(client));
      objects.push_back(driver::liveObjectsOfEveryKind());
    }
    EXPECT_EQ(zel::test::countOf(opened.back(), "WINDOW"), 1u) << describe(opened.back());
    EXPECT_EQ(zel::test::countOf(closed.back(), "WINDOW"), 0u)
        << "the UI's windows went with it: " << describe(closed.back());
    EXPECT_EQ(opened[1], opened.back()) << describe(opened[1]) << " then " << describe(opened.back());
    EXPECT_EQ(closed[1], closed.back()) << describe(closed[1]) << " then " << describe(closed.back());
    EXPECT_EQ(objects[1], objects.back()) << "the window system's objects";
    XWindowAttributes parentAttributes{};
    EXPECT_NE(XGetWindowAttributes(display_, parent, &parentAttributes), 0) << "the host's window stays the host's";
    XDestroyWindow(display_, parent);
  }
}

// A host that lacks what the UI needs, or hands it a parent window that is gone or in which the
// server refuses the editor's window, gets no UI and one line; it carries on with one that gives
// everything.
TEST_F(Lv2Ui, AHostWithoutWhatTheUiNeedsGetsNoUiAndOneLine) {
  Effect effect("ringwarp");
  ASSERT_TRUE(effect.ready());
  const LV2UI_Descriptor* descriptor = effect.library.descriptor();
  const ::Window parent = makeParent(400, 310);
  const ::Window gone = makeParent(400, 310);
  XDestroyWindow(display_, gone);
  // A window that can hold no window that shows anything: the server refuses the editor's.
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  const ::Window inputOnly = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, 400, 310, 0, 0, InputOnly,
                                           CopyFromParent, CWOverrideRedirect, &attributes);
  XMapWindow(display_, inputOnly);
  XSync(display_, False);
  currentAccess = effect.host->access();
  const int32_t windowsBefore = driver::liveObjects(driver::ObjectKind::window);
  LV2_Extension_Data_Feature data{dataAccess};
  LV2_Extension_Data_Feature otherPlugin{[](const char*) -> const void* { return nullptr; }};
  const struct {
    const char* name;
    bool parent, instance, data;
    const LV2_Extension_Data_Feature* access;
    ::Window window;
    const char* said;
  } kCases[] = {
      {"no parent", false, true, true, &data, parent, "no parent window"},
      {"no instance-access", true, false, true, &data, parent, "no access to the running instance"},
      {"no data-access", true, true, false, &data, parent, "no access to the running instance"},
      {"another plug-in's instance", true, true, true, &otherPlugin, parent, "not one of the Zel bridge's"},
      {"a parent that is gone", true, true, true, &data, gone, "the X server has no such window"},
      {"a parent without output", true, true, true, &data, inputOnly, "the X server refused the window: "},
  };
  for (const auto& test : kCases) {
    const LV2_Feature parentFeature{LV2_UI__parent, reinterpret_cast<void*>(test.window)};
    const LV2_Feature instanceFeature{LV2_INSTANCE_ACCESS_URI, effect.host->handle()};
    const LV2_Feature dataFeature{LV2_DATA_ACCESS_URI, const_cast<LV2_Extension_Data_Feature*>(test.access)};
    std::vector<const LV2_Feature*> features;
    if (test.parent) features.push_back(&parentFeature);
    if (test.instance) features.push_back(&instanceFeature);
    if (test.data) features.push_back(&dataFeature);
    features.push_back(nullptr);
    HostSide side;
    LV2UI_Widget widget = nullptr;
    LV2UI_Handle ui = nullptr;
    const std::string said = zel::lv2test::stderrOf([&] {
      ui = descriptor->instantiate(descriptor, effect.uri.c_str(), effect.bundle.c_str(), write, &side, &widget,
                                   features.data());
    });
    EXPECT_EQ(ui, nullptr) << test.name;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << test.name << ": " << said;
    EXPECT_EQ(said.rfind("zel-lv2 ui: " + effect.uri + ": ", 0), 0u) << test.name << ": " << said;
    EXPECT_NE(said.find(test.said), std::string::npos) << test.name << ": " << said;
    EXPECT_EQ(driver::liveObjects(driver::ObjectKind::window), windowsBefore) << test.name;
  }
  HostSide side;
  ::Window widget = 0;
  const LV2UI_Handle ui = open(descriptor, *effect.host, effect.uri, effect.bundle, parent, side, widget);
  ASSERT_NE(ui, nullptr);
  idle(descriptor, ui, *effect.host);
  descriptor->cleanup(ui);
  XDestroyWindow(display_, parent);
  XDestroyWindow(display_, inputOnly);
}

// The host destroys its window while the editor is open in it: the next idle tells the host that
// the UI is done, and cleanup afterwards lets the editor's windows go.
TEST_F(Lv2Ui, AHostThatEndsItsWindowFirstIsToldTheUiIsDone) {
  Effect effect("ringwarp");
  ASSERT_TRUE(effect.ready());
  const LV2UI_Descriptor* descriptor = effect.library.descriptor();
  const ::Window parent = makeParent(400, 310);
  HostSide side;
  ::Window widget = 0;
  const int32_t windowsBefore = driver::liveObjects(driver::ObjectKind::window);
  const LV2UI_Handle ui = open(descriptor, *effect.host, effect.uri, effect.bundle, parent, side, widget);
  ASSERT_NE(ui, nullptr);
  idle(descriptor, ui, *effect.host);
  XDestroyWindow(display_, parent);
  XSync(display_, False);
  const auto* interface = static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
  ASSERT_NE(interface, nullptr);
  int answer = 0;
  for (int waited = 0; waited < 2000 && answer == 0; waited += 20) {
    effect.host->run(512);
    answer = interface->idle(ui);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(answer, 1) << "the UI is done once its parent is gone";
  // A host that idles again before it cleans up.
  effect.host->run(512);
  EXPECT_EQ(interface->idle(ui), 1);
  descriptor->cleanup(ui);
  EXPECT_EQ(driver::liveObjects(driver::ObjectKind::window), windowsBefore) << "the editor's windows went with it";
}

TEST_F(Lv2Ui, HostPortsShowOnThePanelAndADragReachesTheHostsWriteFunction) {
  const std::string snapshot = zel::test::scratchDirectory() + "/headless.png";
  const auto headlessRun = zel::test::runZelhost(
      {"editor", zel::test::pluginPath("ringwarp"), "--program", "0", "--set", "0=0.9", "--snapshot", snapshot});
  ASSERT_EQ(headlessRun.exitCode, 0) << headlessRun.output;
  Image headless;
  std::string error;
  ASSERT_TRUE(zel::platform::readPng(snapshot, headless, error)) << error;

  Effect effect("ringwarp");
  ASSERT_TRUE(effect.ready());
  const LV2UI_Descriptor* descriptor = effect.library.descriptor();
  zel::lv2test::Host& host = *effect.host;
  const ::Window parent = makeParent(400, 310);
  HostSide side;
  ::Window widget = 0;
  const LV2UI_Handle ui = open(descriptor, host, effect.uri, effect.bundle, parent, side, widget);
  ASSERT_NE(ui, nullptr);

  // The host moves the DCO port (in Hz, what 0.9 is): run hands it to the effect, the idle shows
  // it.
  host.control("dco_freq") = zel::lv2test::portValueOf("ringwarp", 0, 0.9f).value;
  idleUntil(descriptor, ui, host, [&] { return shows(widget, headless); });
  EXPECT_EQ(zel::test::pictureDifferences(server_.pixelsOf(widget, 400, 310), headless), "")
      << "the panel after the host's change";
  EXPECT_TRUE(side.writes.empty()) << "a host's own change is no automation";

  // The DCO knob dragged by the X pointer from its left to its right, as the real-pointer case
  // does: the idle that takes the press runs the drag loop while xdotool moves.
  const zel::test::PointerCase drag = zel::test::pointerCase("ringwarp_dco_knob_drag");
  const std::vector<std::string> gesture = zel::test::xdotoolGesture(drag, std::to_string(widget));
  zel::platform::ProcessResult played;
  std::atomic<bool> done{false};
  std::thread player([&] {
    played = zel::platform::runProcess(gesture, 60);
    done = true;
  });
  const auto* interface = static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
  ASSERT_NE(interface, nullptr);
  while (!done) {
    host.run(512);
    interface->idle(ui);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  player.join();
  ASSERT_EQ(played.exitCode, 0) << "xdotool: " << played.output;
  const zel::lv2test::ExpectedMove moved = zel::lv2test::expectedMove(
      "ringwarp", drag.expected[0].index, drag.expected[0].value, drag.expected[0].tolerance);
  // The drag's last events may still be on their way to the editor.
  idleUntil(descriptor, ui, host, [&] {
    return !side.writes.empty() && std::fabs(side.writes.back().second - moved.value) <= moved.tolerance;
  });
  ASSERT_FALSE(side.writes.empty()) << "the drag reached the host";
  for (const auto& [port, value] : side.writes) EXPECT_EQ(port, host.port(moved.symbol));
  EXPECT_NEAR(side.writes.back().second, moved.value, moved.tolerance)
      << "the last write, in Hz, is where the drag ended";
  descriptor->cleanup(ui);
  XDestroyWindow(display_, parent);
}

// A host that gives a scale factor: the editor is drawn at it (the nearest of 1, 1.5 and 2, one
// line for another), its size reaches the host in device pixels, and the screen shows what
// zelhost editor --scale draws headless; a new factor through the options interface moves the
// same window to its new size and scale.
TEST_F(Lv2Ui, TheEditorIsDrawnAtTheHostsScaleFactorAndFollowsANewOne) {
  const auto headlessAt = [](const char* scale) {
    const std::string snapshot = zel::test::scratchDirectory() + "/headless-" + scale + ".png";
    const auto run = zel::test::runZelhost(
        {"editor", zel::test::pluginPath("ringwarp"), "--program", "0", "--scale", scale, "--snapshot", snapshot});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return zel::test::readPicture(snapshot);
  };
  const Image atTwo = headlessAt("2"), atOneAndAHalf = headlessAt("1.5");
  ASSERT_EQ(atTwo.width, 800);

  Effect effect("ringwarp");
  ASSERT_TRUE(effect.ready());
  const LV2UI_Descriptor* descriptor = effect.library.descriptor();
  const ::Window parent = makeParent(800, 620);
  HostSide side;
  ::Window widget = 0;
  const LV2UI_Handle ui = open(descriptor, *effect.host, effect.uri, effect.bundle, parent, side, widget, 2.0f);
  ASSERT_NE(ui, nullptr);
  const auto expectShown = [&](const Image& expected, const char* scale) {
    SCOPED_TRACE(scale);
    idleUntil(descriptor, ui, *effect.host, [&] { return shows(widget, expected); });
    EXPECT_EQ(side.resizedWidth, expected.width);
    EXPECT_EQ(side.resizedHeight, expected.height);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, widget, &attributes);
    EXPECT_EQ(attributes.width, expected.width);
    EXPECT_EQ(attributes.height, expected.height);
    EXPECT_EQ(zel::test::pictureDifferences(server_.pixelsOf(widget, expected.width, expected.height), expected), "");
  };
  expectShown(atTwo, "2");

  const auto* options = static_cast<const LV2_Options_Interface*>(descriptor->extension_data(LV2_OPTIONS__interface));
  ASSERT_NE(options, nullptr);
  const auto setFactor = [&](float factor) {
    const LV2_Options_Option set[] = {{LV2_OPTIONS_INSTANCE, 0, effect.host->map(LV2_UI__scaleFactor), sizeof(float),
                                       effect.host->map(LV2_ATOM__Float), &factor},
                                      {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    return options->set(ui, set);
  };
  EXPECT_EQ(setFactor(1.5f), uint32_t{LV2_OPTIONS_SUCCESS});
  expectShown(atOneAndAHalf, "1.5");
  std::string said = zel::lv2test::stderrOf([&] { setFactor(1.8f); });
  EXPECT_NE(said.find("the host's scale factor 1.8 is not 1, 1.5 or 2: the editor is drawn at 2"), std::string::npos)
      << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  expectShown(atTwo, "1.8");
  descriptor->cleanup(ui);
  XDestroyWindow(display_, parent);
}

}  // namespace
