// Spectra of real signals for the harmonics analysis: a radix-2 FFT through a 4-term
// Blackman-Harris window (side lobes 92 dB down), scaled so that a sine's bin reads its
// amplitude, and the amplitude of a component from the power of its main lobe.
#pragma once

#include <complex>
#include <vector>

namespace zel::analysis {

class Spectrum {
 public:
  // `samples` holds a power of two of them, or none.
  explicit Spectrum(const std::vector<float>& samples);

  // N/2 + 1, from 0 Hz to half the sample rate; none of no samples. A bin past the last holds 0.
  size_t bins() const { return bins_.size(); }
  // A sine whose whole cycles fit the samples reads its amplitude in its bin.
  double binAmplitude(size_t bin) const;
  // The amplitude of the component around a bin, from the power of the window's main lobe
  // (4 bins each way): exact for a sine centred on the bin, close for one between bins.
  double componentAmplitude(size_t bin) const;

 private:
  std::vector<std::complex<double>> bins_;
  double length_;
};

}  // namespace zel::analysis
