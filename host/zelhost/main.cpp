// zelhost: our host for Zel plug-ins. It loads a plug-in library, shows what the plug-in
// declares, renders audio files through it, writes the built-in test signal, puts a plug-in
// through a battery of conformance tests and opens, drives and photographs its editor.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "host/zelhost/commands.h"
#include "platform/system.h"

namespace {

const zelhost::Command* const kCommands[] = {
    &zelhost::kInfoCommand,     &zelhost::kRenderCommand, &zelhost::kSignalCommand,
    &zelhost::kValidateCommand, &zelhost::kEditorCommand, &zelhost::kAnalyzeCommand,
};

void printOverview() {
  std::printf("zelhost " ZEL_VERSION
              ": a host for Zel audio plug-ins.\n"
              "\n"
              "usage: zelhost COMMAND [ARGUMENTS]\n"
              "       zelhost COMMAND --help   (the command's own options)\n"
              "\n"
              "commands:\n");
  for (const zelhost::Command* command : kCommands) std::printf("  %-9s %s\n", command->name, command->summary);
  std::printf(
      "\n"
      "PLUGIN is the path of a plug-in library (.so natively, .dll for zelhost.exe).\n"
      "Exit status: 0 success, 1 failure, 2 wrong use of the command line.\n");
}

}  // namespace

int main(int argc, char** argv) {
  zel::platform::prepareConsole();
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
      std::strcmp(argv[1], "help") == 0) {
    printOverview();
    return argc < 2 ? 2 : 0;
  }
  const std::string name = argv[1];
  const zelhost::Command* command = nullptr;
  for (const zelhost::Command* candidate : kCommands)
    if (name == candidate->name) command = candidate;
  if (!command) {
    std::fprintf(stderr, "zelhost: unknown command '%s' (zelhost --help lists the commands)\n", name.c_str());
    return 2;
  }
  zelhost::Arguments arguments(std::vector<std::string>(argv + 2, argv + argc));
  if (arguments.wantsHelp()) {
    std::printf("usage: zelhost %s %s\n\n%s\n\n%s", command->name, command->usage, command->summary, command->help);
    return 0;
  }
  try {
    return command->run(arguments);
  } catch (const zelhost::UsageError& error) {
    std::fprintf(stderr, "zelhost %s: %s (zelhost %s --help)\n", command->name, error.what(), command->name);
    return 2;
  } catch (const zel::host::HostError& error) {
    std::fprintf(stderr, "zelhost %s: %s\n", command->name, error.what());
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zelhost %s: %s\n", command->name, error.what());
    return 1;
  }
}
