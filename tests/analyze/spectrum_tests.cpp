// The harmonics analysis's spectrum (host/analysis/spectrum.h) at its edges, directly: zelhost
// analyze hands it only whole windows of a second or more, so no command reaches them.
#include <gtest/gtest.h>

#include <vector>

#include "host/analysis/spectrum.h"

namespace {

using zel::analysis::Spectrum;

// No samples give no bins; a bin past the last (any bin of an empty spectrum) holds nothing, and
// the component around the last bins takes only the bins there are.
TEST(Spectrum, BinsOutsideTheSpectrumHoldNothingAndNoSamplesGiveNone) {
  const Spectrum empty(std::vector<float>{});
  EXPECT_EQ(empty.bins(), 0u);
  EXPECT_EQ(empty.binAmplitude(0), 0.0);
  EXPECT_EQ(empty.componentAmplitude(0), 0.0);
  EXPECT_EQ(empty.componentAmplitude(3), 0.0);

  const Spectrum constant(std::vector<float>(8, 0.25f));
  ASSERT_EQ(constant.bins(), 5u);
  EXPECT_GT(constant.componentAmplitude(0), 0.0) << "the constant is in bin 0";
  EXPECT_EQ(constant.binAmplitude(5), 0.0);
  EXPECT_EQ(constant.componentAmplitude(5), 0.0);
  EXPECT_EQ(constant.componentAmplitude(1000), 0.0);
}

}  // namespace
