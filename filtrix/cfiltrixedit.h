// CFiltrixEdit: the Filtrix effect as the library's entry point creates it: the engine, its
// unique identifier, and the editor kept in step with every parameter and program change.
#pragma once

#include <cstdint>

#include "filtrix/cfiltrix.h"

class CFiltrixEdit : public CFiltrix {
 public:
  static constexpr int32_t kUniqueID = zel::fourCharacters('F', 't', 'r', 'x');

  explicit CFiltrixEdit(HostCallback hostCallback);
  ~CFiltrixEdit() override;  // [ui thread]

  // Ignores a value that the parameter already reports and that would store nothing new;
  // otherwise applies it, marks the parameter's control and asks the editor for an update.
  // [any thread]
  void setParameter(int32_t index, float value) override;
  // Selects the program, then asks the editor for an update. [any thread]
  void setProgram(int32_t program) override;
};
