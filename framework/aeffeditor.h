// AEffEditor: the base of the editors a host embeds in a window of its own. It handles the
// host's editor requests and carries the deferred update: the effect calls postUpdate when what
// the editor shows is out of date, and the host's next idle request runs update.
#pragma once

#include <cstdint>

#include "framework/aeffect.h"
#include "framework/build_variant.h"
#include "framework/shared_value.h"

class AudioEffect;

class AEffEditor {
 public:
  explicit AEffEditor(AudioEffect* effect) : effect(effect) {}
  AEffEditor(const AEffEditor&) = delete;
  AEffEditor& operator=(const AEffEditor&) = delete;

  // The virtual operations, in the order of their slots. [ui thread] unless marked.
  virtual ~AEffEditor() = default;
  // Stores the address of the editor's rectangle into *rect; returns 1 when there is one.
  virtual int32_t getRect(ERect** rect);
  // Opens the editor's window as a child of the host's window.
  virtual int32_t open(void* parentWindow);
  virtual void close();
  // Runs update when one is pending.
  virtual void idle();
#if ZEL_EXTENDED_EDITOR
  // Requests 16 to 21 of the Filtrix build reach these.
  virtual void redraw(ERect* area);
  virtual int32_t handleMouse(int32_t index, int32_t value);
  virtual int32_t onRequest18(int32_t value);
  virtual void onRequest20();
  virtual void onRequest21();
#endif
  virtual void update();
  // Asks for an update at the next idle. [any thread]
  virtual void postUpdate();

 protected:
  AudioEffect* effect;
  void* parentWindow = nullptr;
  zel::SharedInt updatePending{0};
};
