// The plug-ins a comparison drives side by side in one process: ours through the host library,
// as zelhost drives them, and peers of other standards from Debian (LADSPA through its
// descriptor, LV2 through lilv), each behind one small interface that runs a block of audio the
// way a host does. Native build only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zel::bench {

// A control value by name: a Zel parameter's name or index, a LADSPA port's name, an LV2
// port's symbol. Controls not named keep the plug-in's default.
struct Setting {
  std::string name;
  float value;
};

// One side of a comparison: a plug-in instance, or a pair of mono instances for a stereo job.
class Processor {
 public:
  virtual ~Processor() = default;
  virtual int inputs() const = 0;
  virtual int outputs() const = 0;
  // Processes `frames` frames (at most the block size it was opened with) from inputs[0 ..
  // inputs()) into outputs[0 .. outputs()), replacing what the outputs held. [audio thread]
  virtual void run(float** inputs, float** outputs, int frames) = 0;
};

// Our plug-in at `path`, with `program` selected first and then the settings, resumed.
// Throws a std::runtime_error naming what is wrong (no library, an unknown parameter).
std::unique_ptr<Processor> openZel(const std::string& path, std::optional<int> program,
                                   const std::vector<Setting>& settings, float sampleRate, int maxBlock);

// The LADSPA plug-in `label` from `library` (a file name looked up in LADSPA_PATH, then in
// /usr/lib/ladspa and /usr/local/lib/ladspa), activated. With `instances` above 1, that many
// instances of a one-in, one-out plug-in, instance k on channel k. Throws when the library,
// the label or a named port is missing.
std::unique_ptr<Processor> openLadspa(const std::string& library, const std::string& label,
                                      const std::vector<Setting>& settings, float sampleRate, int instances = 1);

// The LV2 plug-in `uri` from the installed bundles, activated; its audio ports in their
// order, its event input an empty sequence. Throws when it is not installed or a named port
// is missing.
std::unique_ptr<Processor> openLv2(const std::string& uri, const std::vector<Setting>& settings, float sampleRate,
                                   int maxBlock);

// The floor: a plain copy of every input channel to its output.
std::unique_ptr<Processor> openCopy(int channels);

}  // namespace zel::bench
