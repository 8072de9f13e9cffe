#include "ringwarp/ringwarp_editor.h"

#include <new>

#include "framework/numeric.h"
#include "toolkit/selectors.h"
#include "toolkit/strip_knob.h"
#include "toolkit/value_displays.h"

namespace {

// Bitmap resources of the library.
enum Bitmap : int32_t {
  kBackdrop = 1000,
  kKnobStrip = 1001,
  kDcoRangeStrip = 1002,
  kLfoRangeStrip = 1003,
  kLfoSwitchStrip = 1004,
  kModeStrip = 1005,
  kWaveformStrip = 1006,
};

constexpr int32_t kKnobImages = 28;
constexpr int32_t kKnobImageHeight = 51;

// The knobs, in the order they are added (which is the painting order). All six show the same
// strip.
struct KnobPlace {
  PixelRect rectangle;
  int32_t parameter;
};
const KnobPlace kKnobPlaces[] = {
    {PixelRect(23, 26, 75, 77), Ringwarp::kDcoFreq},   {PixelRect(124, 26, 176, 77), Ringwarp::kLfoFreq},
    {PixelRect(323, 26, 375, 77), Ringwarp::kInLevel}, {PixelRect(323, 200, 375, 251), Ringwarp::kEffect},
    {PixelRect(323, 113, 375, 164), Ringwarp::kOutLevel}, {PixelRect(223, 26, 275, 77), Ringwarp::kFmToDco},
};

// A button group: its place, its strip, and its pictures (one per state, each a group high).
struct GroupPlace {
  PixelRect rectangle;
  int32_t parameter;
  int32_t bitmap;
  int32_t states;
  int32_t pictureHeight;
};
// The groups added after the knobs; the waveform group comes last, after the read-outs.
const GroupPlace kGroupPlaces[] = {
    {PixelRect(16, 128, 83, 167), Ringwarp::kDcoRange, kDcoRangeStrip, 2, 39},
    {PixelRect(117, 128, 184, 255), Ringwarp::kLfoRange, kLfoRangeStrip, 6, 127},
    {PixelRect(215, 260, 282, 299), Ringwarp::kEnableLfo, kLfoSwitchStrip, 2, 39},
    {PixelRect(16, 216, 83, 255), Ringwarp::kMode, kModeStrip, 2, 39},
};
const GroupPlace kWaveformPlace{PixelRect(215, 128, 282, 233), Ringwarp::kLfoWaveform, kWaveformStrip, 5, 105};

// The read-outs lie in the dark fields under the DCO, LFO and depth knobs, and write over the
// backdrop under them.
const PixelRect kDcoReadoutPlace(16, 85, 83, 102);
const PixelRect kLfoReadoutPlace(117, 85, 184, 102);
const PixelRect kDepthReadoutPlace(215, 85, 282, 102);
const RgbColour kReadoutColour(90, 210, 210);
const RgbColour kReadoutShadow(0, 110, 110);
constexpr int32_t kReadoutFont = 2;

}  // namespace

RingwarpEditor::RingwarpEditor(AudioEffect* effect) : ToolkitEditor(effect, kWidth, kHeight) {}

float RingwarpEditor::shapeDisplayValue(float x) { return x; }

void RingwarpEditor::buildPanel() {
  controls.fill(nullptr);
  SkinBitmap* backdrop = loadBitmap(kBackdrop);
  createPanel(backdrop);
  SkinBitmap* knobStrip = loadBitmap(kKnobStrip);

  for (const KnobPlace& place : kKnobPlaces) {
    const PixelRect& r = place.rectangle;
    controls[place.parameter] =
        addWidget(new (std::nothrow) StripKnob(r, this, place.parameter, kKnobImages, kKnobImageHeight, knobStrip,
                                               PixelPoint(r.left, r.top)),
                  effect->getParameter(place.parameter));
  }
  auto addGroup = [this](const GroupPlace& place) {
    const PixelRect& r = place.rectangle;
    controls[place.parameter] =
        addWidget(new (std::nothrow) ColumnSelector(r, this, place.parameter, place.states, place.pictureHeight,
                                                    place.states, loadBitmap(place.bitmap), PixelPoint(r.left, r.top)),
                  effect->getParameter(place.parameter));
  };
  for (const GroupPlace& place : kGroupPlaces) addGroup(place);

  auto addReadout = [this, backdrop](const PixelRect& r, int32_t number) {
    return addWidget(new (std::nothrow) FrequencyText(r, this, number, r, kReadoutColour, kReadoutShadow, kReadoutFont,
                                                      backdrop),
                     0.0f);
  };
  dcoReadout = addReadout(kDcoReadoutPlace, kDcoReadout);
  lfoReadout = addReadout(kLfoReadoutPlace, kLfoReadout);
  depthReadout = addReadout(kDepthReadoutPlace, kDepthReadout);

  addGroup(kWaveformPlace);
}

void RingwarpEditor::updateWidgets() {
  const bool highRange = ringwarp::isOn(effect->getParameter(Ringwarp::kDcoRange));
  const double dco = ringwarp::dcoFrequency(highRange, shapeDisplayValue(effect->getParameter(Ringwarp::kDcoFreq)));
  const int32_t range = ringwarp::lfoRangeNumber(effect->getParameter(Ringwarp::kLfoRange));
  const float lfo = ringwarp::lfoFrequency(range, shapeDisplayValue(effect->getParameter(Ringwarp::kLfoFreq)));
  const double depth = ringwarp::lfoDepth(highRange, shapeDisplayValue(effect->getParameter(Ringwarp::kFmToDco)));
  // The DCO frequency and the depth are shown in whole Hz, the LFO frequency as it is.
  if (dcoReadout != nullptr) dcoReadout->storeValue(static_cast<float>(zel::truncateToInt(dco)));
  if (lfoReadout != nullptr) lfoReadout->storeValue(lfo);
  if (depthReadout != nullptr) depthReadout->storeValue(static_cast<float>(zel::truncateToInt(depth)));

  for (int32_t parameter = 0; parameter < Ringwarp::kParameterCount; ++parameter)
    if (controls[parameter] != nullptr) controls[parameter]->storeValue(effect->getParameter(parameter));
}
