// writeCsv: a figure's numbers as a table. The header names each column as the picture labels
// it ("magnitude (dB): output 1"); a gap in a curve is an empty field. Numbers carry ten
// significant digits, more than any measurement here resolves.
#include <cstdio>
#include <memory>

#include "host/plot/figure.h"
#include "host/plugin_host.h"

namespace zel::plot {

namespace {

// A field of text, quoted when it holds a comma or a quote.
std::string field(const std::string& text) {
  if (text.find_first_of(",\"") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

void writeCsv(const Figure& figure, const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) throw host::HostError(path + ": cannot write the file");
  std::string header = field(figure.xLabel);
  for (const Panel& panel : figure.panels)
    for (const Series& series : panel.series) header += "," + field(panel.label + ": " + series.name);
  std::fprintf(file.get(), "%s\n", header.c_str());
  for (size_t row = 0; row < figure.x.size(); ++row) {
    std::fprintf(file.get(), "%.10g", figure.x[row]);
    for (const Panel& panel : figure.panels)
      for (const Series& series : panel.series) {
        const double value = row < series.y.size() ? series.y[row] : kNoValue;
        if (std::isfinite(value))
          std::fprintf(file.get(), ",%.10g", value);
        else
          std::fputs(",", file.get());
      }
    std::fputs("\n", file.get());
  }
  if (std::ferror(file.get()) || std::fclose(file.release()) != 0)
    throw host::HostError(path + ": cannot write the file");
}

}  // namespace zel::plot
