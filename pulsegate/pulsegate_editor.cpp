#include "pulsegate/pulsegate_editor.h"

#include <cstdint>
#include <new>

#include "framework/numeric.h"
#include "pulsegate/pulsegate.h"
#include "toolkit/buttons.h"
#include "toolkit/selectors.h"
#include "toolkit/strip_knob.h"
#include "toolkit/value_displays.h"

namespace {

// Bitmap resources of the library.
enum Bitmap : int32_t {
  kBackdrop = 1000,
  kDownButtonStrip = 1001,
  kUpButtonStrip = 1002,
  kInputKnobStrip = 1005,
  kIntensityKnobStrip = 1006,
  kMixKnobStrip = 1007,
  kWaveformStrip = 1008,
  kResolutionStrip = 1009,
  kDigitStrip = 1010,
  kOutputKnobStrip = 1012,
  kStereoStrip = 1013,
};

constexpr int32_t kKnobImages = 27;
constexpr int32_t kKnobImageHeight = 48;
constexpr int32_t kWaveformStates = 4;
constexpr int32_t kWaveformPictureHeight = 32;
constexpr int32_t kResolutionStates = 5;
constexpr int32_t kResolutionPictureHeight = 25;
constexpr int32_t kStereoOnRow = 26;
constexpr int32_t kStepOnRow = 9;

// The knobs, in the order they are added: input level, intensity, mix, output level.
struct KnobPlace {
  PixelRect rectangle;
  int32_t parameter;
};
const KnobPlace kKnobPlaces[4] = {
    {PixelRect(22, 37, 72, 85), Pulsegate::kInputLevel},
    {PixelRect(269, 37, 319, 85), Pulsegate::kIntensity},
    {PixelRect(269, 120, 319, 168), Pulsegate::kOutputMix},
    {PixelRect(351, 37, 401, 85), Pulsegate::kOutputLevel},
};

// The tempo digits: hundreds of BPM first, the decimal point between the third and the fourth.
constexpr int32_t kDigitX[PulsegateEditor::kDigits] = {25, 35, 45, 58, 68, 78};
constexpr int32_t kDigitY[PulsegateEditor::kDigits] = {109, 109, 109, 109, 109, 109};
constexpr int32_t kDigitWidth = 7;
constexpr int32_t kDigitHeight = 19;
constexpr int32_t kFactoryTempo = 80000;
// What a press on the buttons under each digit adds or takes away, in thousandths of a BPM.
constexpr int32_t kPlaceValue[PulsegateEditor::kDigits] = {100000, 10000, 1000, 100, 10, 1};
// The step buttons' rows: the up buttons above the down buttons, each a picture high.
constexpr int32_t kUpTop = 129;
constexpr int32_t kDownTop = 138;
constexpr int32_t kStepHeight = 9;

// Makes the display paint at the next refresh whatever its value.
constexpr float kRepaint = -1.0f;

bool held(const PulseButton* button) { return button != nullptr && button->readValue() >= 0.5f; }

}  // namespace

PulsegateEditor::PulsegateEditor(AudioEffect* effect) : ToolkitEditor(effect, kWidth, kHeight) {}

void PulsegateEditor::buildPanel() {
  SkinBitmap* backdrop = loadBitmap(kBackdrop);
  createPanel(backdrop);
  SkinBitmap* inputStrip = loadBitmap(kInputKnobStrip);
  SkinBitmap* outputStrip = loadBitmap(kOutputKnobStrip);
  SkinBitmap* intensityStrip = loadBitmap(kIntensityKnobStrip);
  SkinBitmap* mixStrip = loadBitmap(kMixKnobStrip);
  SkinBitmap* waveformStrip = loadBitmap(kWaveformStrip);
  SkinBitmap* resolutionStrip = loadBitmap(kResolutionStrip);
  SkinBitmap* stereoStrip = loadBitmap(kStereoStrip);
  SkinBitmap* digitStrip = loadBitmap(kDigitStrip);
  SkinBitmap* upStrip = loadBitmap(kUpButtonStrip);
  SkinBitmap* downStrip = loadBitmap(kDownButtonStrip);

  SkinBitmap* const knobStrips[4] = {inputStrip, intensityStrip, mixStrip, outputStrip};
  for (size_t k = 0; k < knobs.size(); ++k) {
    const KnobPlace& place = kKnobPlaces[k];
    knobs[k] = addWidget(new (std::nothrow) StripKnob(place.rectangle, this, place.parameter, kKnobImages,
                                                      kKnobImageHeight, knobStrips[k], PixelPoint()),
                         effect->getParameter(place.parameter));
  }
  stereo = addWidget(new (std::nothrow) ToggleButton(PixelRect(196, 45, 226, 71), this, Pulsegate::kStereo,
                                                     kStereoOnRow, stereoStrip, PixelPoint()),
                     effect->getParameter(Pulsegate::kStereo));
  waveform =
      addWidget(new (std::nothrow) RowSelector(PixelRect(101, 41, 191, 73), this, Pulsegate::kWaveform, kWaveformStates,
                                               kWaveformPictureHeight, kWaveformStates, waveformStrip, PixelPoint()),
                effect->getParameter(Pulsegate::kWaveform));
  resolution = addWidget(new (std::nothrow)
                             RowSelector(PixelRect(143, 117, 228, 142), this, Pulsegate::kResolution, kResolutionStates,
                                         kResolutionPictureHeight, kResolutionStates, resolutionStrip, PixelPoint()),
                         effect->getParameter(Pulsegate::kResolution));
  // The display takes no presses (its rectangle is empty). Its value only decides when it
  // repaints; it starts from parameter 0 and paints its number at the first refresh.
  tempo =
      addWidget(new (std::nothrow) DigitDisplay(PixelRect(0, 0, 0, 0), this, Pulsegate::kTempoParameter, kFactoryTempo,
                                                kDigits, kDigitX, kDigitY, kDigitWidth, kDigitHeight, digitStrip),
                effect->getParameter(Pulsegate::kBpm));
  if (tempo != nullptr) {
    tempo->setLastPainted(kRepaint);
    tempo->setNumber(zel::truncateToInt(effect->getParameter(Pulsegate::kTempoParameter)));
  }
  for (int32_t i = 0; i < kDigits; ++i)
    upButtons[i] = addWidget(new (std::nothrow)
                                 PulseButton(PixelRect(kDigitX[i] - 2, kUpTop, kDigitX[i] + 8, kUpTop + kStepHeight),
                                             this, kFirstUpButton + i, kStepOnRow, upStrip, PixelPoint()),
                             0.0f);
  for (int32_t i = 0; i < kDigits; ++i)
    downButtons[i] = addWidget(
        new (std::nothrow) PulseButton(PixelRect(kDigitX[i] - 2, kDownTop, kDigitX[i] + 8, kDownTop + kStepHeight),
                                       this, kFirstDownButton + i, kStepOnRow, downStrip, PixelPoint()),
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
    effect->setParameter(Pulsegate::kTempoParameter, static_cast<float>(number));
    tempo->storeValue(shown);
    ++steps;
  }
  if (steps != 0) return;
  const int32_t current = zel::truncateToInt(effect->getParameter(Pulsegate::kTempoParameter));
  if (current != tempo->getLastNumber()) {
    tempo->setLastPainted(kRepaint);
    tempo->setNumber(current);
  }
}
