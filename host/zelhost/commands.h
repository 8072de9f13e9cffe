// The zelhost commands. Each takes the arguments after its name and returns the exit status.
#pragma once

#include "host/zelhost/command_line.h"

namespace zelhost {

struct Command {
  const char* name;
  const char* usage;    // one line: the arguments
  const char* summary;  // one line: what it does
  const char* help;     // the whole help text after the usage line
  int (*run)(Arguments& arguments);
};

int runInfo(Arguments& arguments);
int runRender(Arguments& arguments);
int runSignal(Arguments& arguments);
int runValidate(Arguments& arguments);
int runEditor(Arguments& arguments);
int runAnalyze(Arguments& arguments);

extern const Command kInfoCommand;
extern const Command kRenderCommand;
extern const Command kSignalCommand;
extern const Command kValidateCommand;
extern const Command kEditorCommand;
extern const Command kAnalyzeCommand;

}  // namespace zelhost
