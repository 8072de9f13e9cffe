// The toolkit probe plug-in (tests/toolkit/probe_layout.h): a test effect of nine stored
// parameters and an editor on the toolkit with one widget of every class. Built in the Ringwarp
// and the Pulsegate variant of the toolkit.
#include <array>
#include <new>

#include "framework/audioeffect.h"
#include "framework/numeric.h"
#include "framework/plugin_entry.h"
#include "framework/shared_value.h"
#include "tests/toolkit/probe_layout.h"
#include "toolkit/buttons.h"
#include "toolkit/other_widgets.h"
#include "toolkit/paint_context.h"
#include "toolkit/selectors.h"
#include "toolkit/strip_knob.h"
#include "toolkit/toolkit_editor.h"
#include "toolkit/value_displays.h"

namespace {

using namespace toolkit_probe;
namespace art = toolkit_art;

PixelRect rectOf(const Box& box) { return PixelRect(box.left, box.top, box.right, box.bottom); }
RgbColour colourOf(const uint8_t (&c)[3]) { return RgbColour(c[0], c[1], c[2]); }
RgbColour colourOf(uint32_t pixel) {
  return RgbColour(static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8), static_cast<uint8_t>(pixel));
}

// A widget of the probe's own that draws with the context's pens and brushes: a filled box with a
// frame around it.
class FrameWidget : public Widget {
 public:
  using Widget::Widget;
  void paint(PaintContext& context) override {
    context.setFillColour(colourOf(kFrameInside));
    context.fillBox(rectangle);
    context.setPenColour(colourOf(kFrameLine));
    context.frameBox(rectangle);
  }
};

// A bitmap drawn whole, keyed or copied: widgets of the probe's own for the two copies.
class PictureWidget : public Widget {
 public:
  PictureWidget(const PixelRect& rectangle, SkinBitmap* picture, bool keyed)
      : Widget(rectangle), picture(picture), keyed(keyed) {}
  void paint(PaintContext& context) override {
    if (picture == nullptr) return;
    if (keyed)
      picture->blitKeyed(context, rectangle);
    else
      picture->blitTo(context, rectangle, PixelPoint(0, 0));
  }

 private:
  SkinBitmap* picture;
  bool keyed;
};

class ProbeEditor : public ToolkitEditor {
 public:
  explicit ProbeEditor(AudioEffect* effect) : ToolkitEditor(effect, kEditorWidth, kEditorHeight) {}

  int32_t updates = 0;
  bool withholdBitmaps = false;
  int32_t widgetCount() const { return panel() != nullptr ? panel()->widgetCount() : 0; }
  bool hasPanel() const { return panel() != nullptr; }

 protected:
  void buildPanel() override {
    if (withholdBitmaps)
      for (int32_t i = 0; i < kMaximumBitmaps; ++i) loadBitmap(art::kBackdrop);
    SkinBitmap* backdrop = loadBitmap(art::kBackdrop);
    createPanel(backdrop);
    SkinBitmap* knobStrip = loadBitmap(art::kKnobStrip);
    SkinBitmap* columnStrip = loadBitmap(art::kColumnStrip);
    SkinBitmap* rowStrip = loadBitmap(art::kRowStrip);
    SkinBitmap* toggleStrip = loadBitmap(art::kToggleStrip);
    SkinBitmap* pulseStrip = loadBitmap(art::kPulseStrip);
    SkinBitmap* digitStrip = loadBitmap(art::kDigitStrip);
    SkinBitmap* handle = loadBitmap(art::kHandle);
    SkinBitmap* faderHandle = loadBitmap(art::kFaderHandle);
    SkinBitmap* twoState = loadBitmap(art::kTwoState);
    SkinBitmap* stepStrip = loadBitmap(art::kStepStrip);
    SkinBitmap* meterStrip = loadBitmap(art::kMeterStrip);

    auto parameter = [this](int32_t index) { return effect->getParameter(index); };
    knob = addWidget(new (std::nothrow) StripKnob(rectOf(kKnobBox), this, kKnob, kKnobImages, kKnobImageHeight,
                                                  knobStrip, PixelPoint(kKnobBox.left, kKnobBox.top)),
                     parameter(kKnob));
    column = addWidget(new (std::nothrow) ColumnSelector(rectOf(kColumnBox), this, kColumn, 3, kColumnPictureHeight, 3,
                                                         columnStrip, PixelPoint()),
                       parameter(kColumn));
    row = addWidget(new (std::nothrow)
                        RowSelector(rectOf(kRowBox), this, kRow, 4, kRowPictureHeight, 4, rowStrip, PixelPoint()),
                    parameter(kRow));
    toggle = addWidget(new (std::nothrow)
                           ToggleButton(rectOf(kToggleBox), this, kToggle, kButtonOnRow, toggleStrip, PixelPoint()),
                       parameter(kToggle));
    pulse = addWidget(new (std::nothrow)
                          PulseButton(rectOf(kPulseBox), this, kPulse, kButtonOnRow, pulseStrip, PixelPoint()),
                      parameter(kPulse));
    frequency =
        addWidget(new (std::nothrow) FrequencyText(rectOf(kFrequencyBox), this, kFrequencyIndex, rectOf(kFrequencyBox),
                                                   colourOf(kFrequencyMain), colourOf(kFrequencyShadow), 2, backdrop),
                  0.0f);
    const int32_t digitY[kDigitCount] = {kDigitY, kDigitY, kDigitY, kDigitY, kDigitY, kDigitY};
    digits = addWidget(new (std::nothrow)
                           DigitDisplay(PixelRect(0, 0, 0, 0), this, kDigitIndex, numberFor(parameter(kDigits)),
                                        kDigitCount, kDigitX, digitY, kDigitWidth, kDigitHeight, digitStrip),
                       0.0f);
    if (digits != nullptr) digits->storeValue(digits->normalisedValue());
    handleKnob = addWidget(new (std::nothrow) HandleKnob(rectOf(kHandleKnobBox), this, kHandleKnob, backdrop,
                                                         PixelPoint(kHandleKnobBox.left, kHandleKnobBox.top), handle),
                           parameter(kHandleKnob));
    fader = addWidget(new (std::nothrow)
                          SliderFader(rectOf(kFaderBox), this, kFader, backdrop,
                                      PixelPoint(kFaderBox.left, kFaderBox.top), faderHandle, kFaderUpper, kFaderLower),
                      parameter(kFader));
    addWidget(new (std::nothrow) TwoStateImage(rectOf(kTwoStateBox), this, kTwoStateIndex, twoState), 0.0f);
    addWidget(new (std::nothrow)
                  StepButton(rectOf(kStepBox), this, kStepIndex, kStepImages, kStepPictureHeight, stepStrip),
              0.0f);
    valueText = addWidget(new (std::nothrow) ValueText(rectOf(kValueTextBox), this, kValueText), parameter(kValueText));
    if (valueText != nullptr) {
      valueText->setTextColour(colourOf(kValueTextInk));
      valueText->setBackgroundColour(colourOf(kValueTextBackground));
      valueText->setFont(1);
    }
    meter = addWidget(new (std::nothrow) StripMeter(rectOf(kMeterBox), nullptr, kMeterIndex, kMeterImages,
                                                    kMeterImageHeight, meterStrip),
                      parameter(kKnob));
    addPlainWidget(new (std::nothrow) BlankWidget(rectOf(kBlankBox)));
    addWidget(new (std::nothrow) BlankParamWidget(rectOf(kBlankParamBox), nullptr, kBlankIndex), 0.0f);
    addWidget(new (std::nothrow)
                  ToggleButton(rectOf(kOwnButtonBox), this, kOwnButtonIndex, kButtonOnRow, toggleStrip, PixelPoint()),
              0.0f);
    addWidget(new (std::nothrow)
                  ToggleButton(rectOf(kOutsideButtonBox), this, kOutsideIndex, kButtonOnRow, toggleStrip, PixelPoint()),
              0.0f);
    addPlainWidget(new (std::nothrow) FrameWidget(rectOf(kFrameBox)));
    addPlainWidget(new (std::nothrow) PictureWidget(rectOf(kWhiteKeyedBox), loadBitmap(art::kAllWhite), true));
    addPlainWidget(new (std::nothrow) PictureWidget(rectOf(kGradientBox), loadBitmap(art::kGradient), false));
  }

  void updateWidgets() override {
    updates += 1;
    const float knobValue = effect->getParameter(kKnob);
    if (knob != nullptr) knob->storeValue(knobValue);
    if (column != nullptr) column->storeValue(effect->getParameter(kColumn));
    if (row != nullptr) row->storeValue(effect->getParameter(kRow));
    if (toggle != nullptr) toggle->storeValue(effect->getParameter(kToggle));
    if (pulse != nullptr) pulse->storeValue(effect->getParameter(kPulse));
    if (frequency != nullptr) frequency->storeValue(knobValue * 1000.0f);
    if (digits != nullptr) {
      digits->setNumber(numberFor(effect->getParameter(kDigits)));
      digits->storeValue(digits->normalisedValue());
    }
    if (handleKnob != nullptr) handleKnob->storeValue(effect->getParameter(kHandleKnob));
    if (fader != nullptr) fader->storeValue(effect->getParameter(kFader));
    if (valueText != nullptr) valueText->storeValue(effect->getParameter(kValueText));
    if (meter != nullptr) meter->storeValue(knobValue);
  }

 private:
  static int32_t numberFor(float value) { return zel::truncateToInt(50000.0 + static_cast<double>(value) * 200000.0); }

  // The widgets are set by each open and live until its panel is released.
  StripKnob* knob = nullptr;
  ColumnSelector* column = nullptr;
  RowSelector* row = nullptr;
  ToggleButton* toggle = nullptr;
  PulseButton* pulse = nullptr;
  FrequencyText* frequency = nullptr;
  DigitDisplay* digits = nullptr;
  HandleKnob* handleKnob = nullptr;
  SliderFader* fader = nullptr;
  ValueText* valueText = nullptr;
  StripMeter* meter = nullptr;
};

class ToolkitProbe : public AudioEffect {
 public:
  explicit ToolkitProbe(HostCallback callback) : AudioEffect(callback, 1, kParameters) {
    setUniqueID(kUniqueId);
    setNumInputs(2);
    setNumOutputs(2);
    probeEditor = new (std::nothrow) ProbeEditor(this);
    if (probeEditor == nullptr) oome = 1;
  }

  void setParameter(int32_t index, float value) override {
    if (index == kWithholdBitmaps) probeEditor->withholdBitmaps = value != 0.0f;
    if (index < 0 || index >= kParameters) return;
    values[index] = value;
    if (editor != nullptr) editor->postUpdate();
  }

  float getParameter(int32_t index) override {
    if (index >= 0 && index < kParameters) return values[index];
    switch (index) {
      case kUpdatesCounter:
        return static_cast<float>(probeEditor->updates);
      case kClassUsesCounter:
        return static_cast<float>(Panel::classUseCount());
      case kPanelCounter:
        return probeEditor->hasPanel() ? 1.0f : 0.0f;
      case kWidgetCounter:
        return static_cast<float>(probeEditor->widgetCount());
      default:
        return 0.0f;
    }
  }

  void process(float** inputs, float** outputs, int32_t frames) override {
    for (int32_t channel = 0; channel < 2; ++channel)
      for (int32_t i = 0; i < frames; ++i) outputs[channel][i] += inputs[channel][i];
  }

 private:
  std::array<zel::SharedFloat, kParameters> values{};
  ProbeEditor* probeEditor = nullptr;
};

}  // namespace

namespace zel::deliverable {
AudioEffect* createEffect(HostCallback hostCallback) { return new (std::nothrow) ToolkitProbe(hostCallback); }
void libraryLoaded() {}
void libraryUnloading() {}
}  // namespace zel::deliverable
