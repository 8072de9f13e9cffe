#include "framework/aeffeditor.h"

int32_t AEffEditor::getRect(ERect** rect) {
  *rect = nullptr;
  return 0;
}

int32_t AEffEditor::open(void* window) {
  parentWindow = window;
  return 0;
}

void AEffEditor::close() {}

void AEffEditor::idle() {
  if (updatePending.exchange(0) != 0) update();
}

#if ZEL_EXTENDED_EDITOR
void AEffEditor::redraw(ERect*) {}
int32_t AEffEditor::handleMouse(int32_t, int32_t) { return 0; }
int32_t AEffEditor::onRequest18(int32_t) { return 0; }
void AEffEditor::onRequest20() {}
void AEffEditor::onRequest21() {}
#endif

void AEffEditor::update() {}

void AEffEditor::postUpdate() { updatePending = 1; }
