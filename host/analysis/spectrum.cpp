// The windowed FFT and the component amplitudes of host/analysis/spectrum.h.
#include "host/analysis/spectrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zel::analysis {

namespace {

constexpr double kWindow[4] = {0.35875, 0.48829, 0.14128, 0.01168};  // 4-term Blackman-Harris
constexpr size_t kLobeBins = 4;

// In place, iterative, decimation in time; the size is a power of two.
void transform(std::vector<std::complex<double>>& data) {
  const size_t n = data.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(data[i], data[j]);
  }
  for (size_t length = 2; length <= n; length <<= 1) {
    const double angle = -2.0 * std::numbers::pi / static_cast<double>(length);
    for (size_t start = 0; start < n; start += length)
      for (size_t k = 0; k < length / 2; ++k) {
        const std::complex<double> twiddle = std::polar(1.0, angle * static_cast<double>(k));
        const std::complex<double> even = data[start + k];
        const std::complex<double> odd = data[start + k + length / 2] * twiddle;
        data[start + k] = even + odd;
        data[start + k + length / 2] = even - odd;
      }
  }
}

}  // namespace

Spectrum::Spectrum(const std::vector<float>& samples) : length_(static_cast<double>(samples.size())) {
  std::vector<std::complex<double>> data(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    const double phase = 2.0 * std::numbers::pi * static_cast<double>(i) / length_;
    const double weight =
        kWindow[0] - kWindow[1] * std::cos(phase) + kWindow[2] * std::cos(2 * phase) - kWindow[3] * std::cos(3 * phase);
    data[i] = weight * samples[i];
  }
  transform(data);
  if (!samples.empty()) bins_.assign(data.begin(), data.begin() + static_cast<long>(samples.size() / 2 + 1));
}

double Spectrum::binAmplitude(size_t bin) const {
  if (bin >= bins_.size()) return 0;
  return 2.0 * std::abs(bins_[bin]) / (length_ * kWindow[0]);
}

double Spectrum::componentAmplitude(size_t bin) const {
  if (bin >= bins_.size()) return 0;
  double power = 0;
  for (size_t b = bin > kLobeBins ? bin - kLobeBins : 0; b <= std::min(bins_.size() - 1, bin + kLobeBins); ++b)
    power += std::norm(bins_[b]);
  // A centred sine of amplitude A puts (A N / 2)^2 (a0^2 + (a1^2 + a2^2 + a3^2) / 2) into its lobe.
  const double lobe =
      kWindow[0] * kWindow[0] + (kWindow[1] * kWindow[1] + kWindow[2] * kWindow[2] + kWindow[3] * kWindow[3]) / 2;
  return std::sqrt(power / lobe) * 2.0 / length_;
}

}  // namespace zel::analysis
