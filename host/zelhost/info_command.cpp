#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "host/zelhost/commands.h"

namespace zelhost {

using zel::host::fromWesternCodePage;
using zel::host::trimmed;

const Command kInfoCommand = {
    "info", "PLUGIN", "Show what a plug-in declares: its record, parameters and programs.",
    "Loads the plug-in, creates one instance and prints the record's fields (the unique ID as\n"
    "four characters, inputs, outputs, capabilities by name), every parameter (index, name,\n"
    "label, value, display text) and every program name. Texts are shown as the plug-in wrote\n"
    "them, converted from the Western code page.\n",
    runInfo};

namespace {

// Columns count characters, not the bytes of their UTF-8 form.
size_t displayWidth(const std::string& text) {
  size_t width = 0;
  for (unsigned char byte : text)
    if ((byte & 0xC0) != 0x80) ++width;
  return width;
}

std::string padded(const std::string& text, size_t width) {
  const size_t shown = displayWidth(text);
  return shown >= width ? text : text + std::string(width - shown, ' ');
}

}  // namespace

int runInfo(Arguments& arguments) {
  if (arguments.empty()) throw UsageError("PLUGIN is missing");
  const std::string path = arguments.take();
  if (!arguments.empty()) throw UsageError("unexpected argument '" + arguments.peek() + "'");

  auto instance = zel::host::PluginInstance::create(zel::host::PluginLibrary::open(path));
  AEffect& record = instance->record();
  std::printf("plug-in        %s\n", path.c_str());
  std::printf("unique ID      %s (0x%08X)\n", zel::host::uniqueIdText(record.uniqueID).c_str(),
              static_cast<unsigned>(record.uniqueID));
  std::printf("version        %d\n", record.effectVersion);
  std::printf("inputs         %d\n", record.numInputs);
  std::printf("outputs        %d\n", record.numOutputs);
  std::printf("capabilities   %s (0x%X)\n", zel::host::capabilityNames(record.capabilityFlags).c_str(),
              static_cast<unsigned>(record.capabilityFlags));
  std::printf("initial delay  %d\n", record.initialDelay);
  std::printf("programs       %d\n", record.programCount);
  std::printf("parameters     %d\n", record.parameterCount);

  struct Row {
    std::string name, label, display;
    float value;
  };
  std::vector<Row> rows;
  size_t nameWidth = 4, labelWidth = 5;
  for (int32_t index = 0; index < record.parameterCount; ++index) {
    const zel::host::ParameterTexts texts = instance->parameterTexts(index);
    Row row{trimmed(fromWesternCodePage(texts.name)), trimmed(fromWesternCodePage(texts.label)),
            trimmed(fromWesternCodePage(texts.display)), instance->getParameter(index)};
    nameWidth = std::max(nameWidth, displayWidth(row.name));
    labelWidth = std::max(labelWidth, displayWidth(row.label));
    rows.push_back(row);
  }
  std::printf("\n%5s  %s  %s  %12s  %s\n", "index", padded("name", nameWidth).c_str(),
              padded("label", labelWidth).c_str(), "value", "display");
  for (size_t index = 0; index < rows.size(); ++index) {
    const Row& row = rows[index];
    std::printf("%5zu  %s  %s  %12.6f  %s\n", index, padded(row.name, nameWidth).c_str(),
                padded(row.label, labelWidth).c_str(), row.value, row.display.c_str());
  }

  const int32_t current = instance->program();
  std::printf("\n%5s  %s\n", "prog", "name");
  for (int32_t program = 0; program < record.programCount; ++program) {
    instance->setProgram(program);
    std::printf("%5d  %s%s\n", program, fromWesternCodePage(instance->programName()).c_str(),
                program == current ? "  (current)" : "");
  }
  instance->setProgram(current);
  return 0;
}

}  // namespace zelhost
