#include "pulsegate/pulsegate_editor.h"

#include <cstdint>
#include <new>

#include "framework/numeric.h"
#include "pulsegate/pulsegate.h"
#include "pulsegate/pulsegate_layout.h"
#include "toolkit/buttons.h"
#include "toolkit/selectors.h"
#include "toolkit/strip_knob.h"
#include "toolkit/value_displays.h"

namespace {

namespace layout = pulsegate::layout;

// The knobs, in the order they are added: input level, intensity, mix, output level.
struct KnobPlace {
  layout::Rect rectangle;
  int32_t parameter;
};
const KnobPlace kKnobPlaces[4] = {
    {layout::kInputKnob, Pulsegate::kInputLevel},
    {layout::kIntensityKnob, Pulsegate::kIntensity},
    {layout::kMixKnob, Pulsegate::kOutputMix},
    {layout::kOutputKnob, Pulsegate::kOutputLevel},
};

// The display takes the digits' rows one by one; they all stand on one line.
constexpr int32_t kDigitY[layout::kDigits] = {layout::kDigitTop, layout::kDigitTop, layout::kDigitTop,
                                              layout::kDigitTop, layout::kDigitTop, layout::kDigitTop};
static_assert(PulsegateEditor::kDigits == layout::kDigits);
constexpr int32_t kFactoryTempo = 80000;
// What a press on the buttons under each digit adds or takes away, in thousandths of a BPM.
constexpr int32_t kPlaceValue[layout::kDigits] = {100000, 10000, 1000, 100, 10, 1};

// Makes the display paint at the next refresh whatever its value.
constexpr float kRepaint = -1.0f;

bool held(const PulseButton* button) { return button != nullptr && button->readValue() >= 0.5f; }

}  // namespace

PulsegateEditor::PulsegateEditor(AudioEffect* effect) : ToolkitEditor(effect, kWidth, kHeight) {}

void PulsegateEditor::buildPanel() {
  SkinBitmap* backdrop = loadBitmap(layout::kBackdrop);
  createPanel(backdrop);
  SkinBitmap* inputStrip = loadBitmap(layout::kInputKnobStrip);
  SkinBitmap* outputStrip = loadBitmap(layout::kOutputKnobStrip);
  SkinBitmap* intensityStrip = loadBitmap(layout::kIntensityKnobStrip);
  SkinBitmap* mixStrip = loadBitmap(layout::kMixKnobStrip);
  SkinBitmap* waveformStrip = loadBitmap(layout::kWaveformStrip);
  SkinBitmap* resolutionStrip = loadBitmap(layout::kResolutionStrip);
  SkinBitmap* stereoStrip = loadBitmap(layout::kStereoStrip);
  SkinBitmap* digitStrip = loadBitmap(layout::kDigitStrip);
  SkinBitmap* upStrip = loadBitmap(layout::kUpButtonStrip);
  SkinBitmap* downStrip = loadBitmap(layout::kDownButtonStrip);

  SkinBitmap* const knobStrips[4] = {inputStrip, intensityStrip, mixStrip, outputStrip};
  for (size_t k = 0; k < knobs.size(); ++k) {
    const KnobPlace& place = kKnobPlaces[k];
    knobs[k] =
        addWidget(new (std::nothrow) StripKnob(pixelRect(place.rectangle), this, place.parameter, layout::kKnobImages,
                                               layout::kKnobImageHeight, knobStrips[k], PixelPoint()),
                  effect->getParameter(place.parameter));
  }
  stereo = addWidget(new (std::nothrow) ToggleButton(pixelRect(layout::kStereoSwitch), this, Pulsegate::kStereo,
                                                     layout::kStereoOnRow, stereoStrip, PixelPoint()),
                     effect->getParameter(Pulsegate::kStereo));
  waveform = addWidget(new (std::nothrow) RowSelector(pixelRect(layout::kWaveformRow), this, Pulsegate::kWaveform,
                                                      layout::kWaveformStates, layout::kWaveformRow.height(),
                                                      layout::kWaveformStates, waveformStrip, PixelPoint()),
                       effect->getParameter(Pulsegate::kWaveform));
  resolution = addWidget(new (std::nothrow) RowSelector(pixelRect(layout::kResolutionRow), this, Pulsegate::kResolution,
                                                        layout::kResolutionStates, layout::kResolutionRow.height(),
                                                        layout::kResolutionStates, resolutionStrip, PixelPoint()),
                         effect->getParameter(Pulsegate::kResolution));
  // The display takes no presses (its rectangle is empty). Its value only decides when it
  // repaints; it starts from parameter 0 and paints its number at the first refresh.
  tempo = addWidget(new (std::nothrow)
                        DigitDisplay(PixelRect(0, 0, 0, 0), this, Pulsegate::kTempo, kFactoryTempo, kDigits,
                                     layout::kDigitX, kDigitY, layout::kDigitWidth, layout::kDigitHeight, digitStrip),
                    effect->getParameter(Pulsegate::kBpm));
  if (tempo != nullptr) {
    tempo->setLastPainted(kRepaint);
    tempo->setNumber(zel::truncateToInt(effect->getParameter(Pulsegate::kTempo)));
  }
  for (int32_t i = 0; i < kDigits; ++i)
    upButtons[i] = addWidget(new (std::nothrow) PulseButton(pixelRect(layout::upButton(i)), this, kFirstUpButton + i,
                                                            layout::kStepPressedRow, upStrip, PixelPoint()),
                             0.0f);
  for (int32_t i = 0; i < kDigits; ++i)
    downButtons[i] =
        addWidget(new (std::nothrow) PulseButton(pixelRect(layout::downButton(i)), this, kFirstDownButton + i,
                                                 layout::kStepPressedRow, downStrip, PixelPoint()),
                  0.0f);
}

void PulsegateEditor::updateWidgets() {
  stepOrFollowTempo();
  for (size_t k = 0; k < knobs.size(); ++k)
    if (knobs[k] != nullptr) knobs[k]->storeValue(effect->getParameter(kKnobPlaces[k].parameter));
  if (waveform != nullptr) waveform->storeValue(effect->getParameter(Pulsegate::kWaveform));
  if (resolution != nullptr) resolution->storeValue(effect->getParameter(Pulsegate::kResolution));
  if (stereo != nullptr) stereo->storeValue(effect->getParameter(Pulsegate::kStereo));
}

// A held button steps the display's number and sets parameter 8 from it, digit by digit (up
// before down under each digit). The number is the display's own, which it keeps limited to
// 50000..250000 once painted (a press repaints it before the first step), while parameter 8 takes
// the step unlimited: the editor does not limit the tempo. Without a step the display follows the
// effect's tempo whenever it differs from the number last painted.
void PulsegateEditor::stepOrFollowTempo() {
  if (tempo == nullptr) return;
  int32_t number = tempo->getNumber();
  int32_t steps = 0;
  for (int32_t i = 0; i < kDigits; ++i) {
    int32_t step = 0;
    if (held(upButtons[i]))
      step = kPlaceValue[i];
    else if (held(downButtons[i]))
      step = -kPlaceValue[i];
    else
      continue;
    number += step;
    tempo->setNumber(number);
    const float shown = tempo->normalisedValue();
    tempo->setLastPainted(kRepaint);
    // Directly, not automated: the host does not hear of tempo steps.
    effect->setParameter(Pulsegate::kTempo, static_cast<float>(number));
    tempo->storeValue(shown);
    ++steps;
  }
  if (steps != 0) return;
  const int32_t current = zel::truncateToInt(effect->getParameter(Pulsegate::kTempo));
  if (current != tempo->getLastNumber()) {
    tempo->setLastPainted(kRepaint);
    tempo->setNumber(current);
  }
}
