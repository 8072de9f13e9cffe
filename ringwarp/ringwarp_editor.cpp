#include "ringwarp/ringwarp_editor.h"

#include <new>

#include "framework/numeric.h"
#include "ringwarp/ringwarp_layout.h"
#include "toolkit/selectors.h"
#include "toolkit/strip_knob.h"
#include "toolkit/value_displays.h"

namespace {

namespace layout = ringwarp::layout;

// The knobs, in the order they are added (which is the painting order). All six show the same
// strip.
struct KnobPlace {
  layout::Rect rectangle;
  int32_t parameter;
};
const KnobPlace kKnobPlaces[] = {
    {layout::kDcoFreqKnob, Ringwarp::kDcoFreq}, {layout::kLfoFreqKnob, Ringwarp::kLfoFreq},
    {layout::kInputKnob, Ringwarp::kInLevel},   {layout::kMixKnob, Ringwarp::kEffect},
    {layout::kOutputKnob, Ringwarp::kOutLevel}, {layout::kLfoDepthKnob, Ringwarp::kFmToDco},
};

// A button group and the parameter it sets.
struct GroupPlace {
  layout::Group group;
  int32_t parameter;
};
// The groups added after the knobs; the waveform group comes last, after the read-outs.
const GroupPlace kGroupPlaces[] = {
    {layout::kDcoRangeGroup, Ringwarp::kDcoRange},
    {layout::kLfoRangeGroup, Ringwarp::kLfoRange},
    {layout::kLfoSwitchGroup, Ringwarp::kEnableLfo},
    {layout::kModeGroup, Ringwarp::kMode},
};
const GroupPlace kWaveformPlace{layout::kWaveformGroup, Ringwarp::kLfoWaveform};

}  // namespace

RingwarpEditor::RingwarpEditor(AudioEffect* effect) : ToolkitEditor(effect, kWidth, kHeight) {}

float RingwarpEditor::shapeDisplayValue(float x) { return x; }

void RingwarpEditor::buildPanel() {
  controls.fill(nullptr);
  SkinBitmap* backdrop = loadBitmap(layout::kBackdrop);
  createPanel(backdrop);
  SkinBitmap* knobStrip = loadBitmap(layout::kKnobStrip);

  for (const KnobPlace& place : kKnobPlaces) {
    const PixelRect r = pixelRect(place.rectangle);
    controls[place.parameter] =
        addWidget(new (std::nothrow) StripKnob(r, this, place.parameter, layout::kKnobImages, layout::kKnobImageHeight,
                                               knobStrip, PixelPoint(r.left, r.top)),
                  effect->getParameter(place.parameter));
  }
  auto addGroup = [this](const GroupPlace& place) {
    const layout::Group& group = place.group;
    const PixelRect r = pixelRect(group.rect);
    controls[place.parameter] =
        addWidget(new (std::nothrow) ColumnSelector(r, this, place.parameter, group.states, group.pictureHeight(),
                                                    group.states, loadBitmap(group.strip), PixelPoint(r.left, r.top)),
                  effect->getParameter(place.parameter));
  };
  for (const GroupPlace& place : kGroupPlaces) addGroup(place);

  auto addReadout = [this, backdrop](const layout::Rect& place, int32_t number) {
    const PixelRect r = pixelRect(place);
    return addWidget(new (std::nothrow)
                         FrequencyText(r, this, number, r, rgbColour(layout::kReadoutColour),
                                       rgbColour(layout::kReadoutShadow), layout::kReadoutFont, backdrop),
                     0.0f);
  };
  dcoReadout = addReadout(layout::kDcoReadout, kDcoReadout);
  lfoReadout = addReadout(layout::kLfoReadout, kLfoReadout);
  depthReadout = addReadout(layout::kDepthReadout, kDepthReadout);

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
