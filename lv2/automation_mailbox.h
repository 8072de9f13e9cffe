// The latest automation of every parameter, from the thread whose editor moved a control to the
// readers that pass it on: the audio thread (the notification port, and taking the host's port
// value as handed) and the UI (which tells the host). Each reader sees each parameter's latest
// value once; a value posted again before it was read replaces the older one. No lock and no
// allocation after construction: a post is a store and two exchanges.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/shared_value.h"

namespace zel::lv2 {

class AutomationMailbox {
 public:
  enum Reader { kAudioReader = 0, kUiReader = 1, kReaderCount = 2 };

  explicit AutomationMailbox(int32_t parameters)
      : parameters_(parameters > 0 ? parameters : 0), slots_(new Slot[static_cast<size_t>(parameters_)]) {}

  // [any thread]
  void post(int32_t parameter, float value) {
    if (parameter < 0 || parameter >= parameters_) return;
    Slot& slot = slots_[static_cast<size_t>(parameter)];
    slot.value.store(value);
    // The exchanges publish the value to a reader that sees its flag.
    for (SharedInt& pending : slot.pending) pending.exchange(1);
  }

  // The parameter's latest value if `reader` has not seen it yet. [the reader's thread]
  bool take(Reader reader, int32_t parameter, float& value) {
    if (parameter < 0 || parameter >= parameters_) return false;
    Slot& slot = slots_[static_cast<size_t>(parameter)];
    if (slot.pending[reader].exchange(0) == 0) return false;
    value = slot.value.load();
    return true;
  }

 private:
  struct Slot {
    SharedFloat value;
    SharedInt pending[kReaderCount];
  };
  int32_t parameters_;
  std::unique_ptr<Slot[]> slots_;
};

}  // namespace zel::lv2
