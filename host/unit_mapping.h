// Each parameter of an effect as a musician reads it: its whole name, the section of the editor it
// sits in, its unit and range, and the mapping between the host value v the record takes and the
// value in that unit. Written once per effect (<effect>/units.txt) and read here by the LV2 bundle
// generator, the LV2 bridge and zelhost, so that the same unit value gives the same host value
// everywhere.
//
// One statement a line; '#' at the start of a line or after white space starts a comment:
//
//   section NAME                           the parameters that follow sit in this section
//   P NAME | UNIT MIN MAX [OPTION...] | RULE
//                                          a value in UNIT from MIN to MAX; RULE gives it from v
//   P NAME | steps LABEL = V, ... | RULE   a switch; its positions in order with the host value
//                                          each hands the record; RULE gives the position of v
//   P NAME | toggle off = V, on = V | RULE a switch of two positions, off and on
//
// Options of a value:
//   log         the knob sweeps decades
//   cut         the effect's display cuts digits off (to a whole number, or to its width) rather
//               than rounding: a number typed in is met from above, so that it shows as typed
//   digits N    the display rounds to N significant digits, and just below a power of ten shows
//               one digit more: a power of ten typed in is aimed a quarter of its last digit
//               beyond it, so that it shows as typed
//   off         the lowest value turns the control off, or silences: a host may label it so
//   host LO HI  the host values to search (0 and 1 when not given)
//   span Q      the steps of parameter Q select the span this value lies in, and setting the
//               value sets them too: Q gets no control of its own
//   within Q    the steps of parameter Q select the span; this value is set within the span Q holds
//
// A rule is arithmetic on v, `rate` (the sample rate), `s` (the position of the span parameter)
// and `pi`, in extended precision: + - * / ^, comparisons (1 or 0), and sqrt, asin, log10, log2,
// ln, abs, floor, trunc, min, max, f32 (rounded to a float, as the effect stores it), if(c, a, b)
// and choose(i, a0, a1, ...). A number with the suffix f is the
// float nearest to it, as the effect's constants are. A value rule must not fall as v rises.
#pragma once

#include <cctype>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zel::host {

// A compiled rule, evaluated without allocating. [any thread]
class UnitRule {
 public:
  struct Variables {
    long double v = 0.0L;
    long double rate = 44100.0L;
    long double s = 0.0L;
  };
  // Compiles `text`; on a fault answers nothing and says what is wrong in `error`.
  static std::optional<UnitRule> compile(const std::string& text, std::string& error);
  long double evaluate(const Variables& variables) const;

  struct Step;  // one operation of the compiled program

 private:
  std::vector<Step> program_;
};

// One position of a switch: the label a host shows and the host value the record is handed.
struct UnitPosition {
  std::string label;
  float value;
};

struct UnitMapping {
  enum class Kind { kValue, kSteps, kToggle };

  int32_t parameter = 0;
  std::string name;     // the whole name: "Resonance"
  std::string section;  // the editor's section; empty for none
  Kind kind = Kind::kValue;
  std::string unit;      // kValue: "Hz", "ms", "dB", "%", ...
  float minimum = 0.0f;  // kValue: the range in the unit; the switches: 0 .. positions - 1
  float maximum = 1.0f;
  bool logarithmic = false;   // kValue
  bool offAtMinimum = false;  // kValue: the lowest value turns it off
  bool cut = false;           // kValue: the effect's display cuts digits off
  int32_t digits = 0;         // kValue: the significant digits its display rounds to; 0 for none
  float hostMinimum = 0.0f;   // kValue: the host values searched for a unit value
  float hostMaximum = 1.0f;
  int32_t span = -1;                     // kValue: the parameter whose steps this value sets, or -1
  int32_t within = -1;                   // kValue: the parameter whose steps this value reads, or -1
  std::vector<UnitPosition> positions;   // kSteps; kToggle: off, then on
  std::shared_ptr<const UnitRule> rule;  // kValue: the unit value of v; the switches: the position of v
  std::string statement;                 // the statement as written, for the LV2 bridge table

  bool isSwitch() const { return kind != Kind::kValue; }
  // The parameter whose steps decide this value's span, or -1.
  int32_t spanParameter() const { return span >= 0 ? span : within; }
};

// How a host value of another parameter is read: the effect's current value. [the caller's thread]
class HostValueReader {
 public:
  virtual float hostValue(int32_t parameter) const = 0;

 protected:
  ~HostValueReader() = default;
};

class PluginInstance;

// An instance's current values, as a unit mapping reads the parameter that selects its span.
// [the instance's thread]
class InstanceValues : public HostValueReader {
 public:
  explicit InstanceValues(PluginInstance& instance) : instance_(instance) {}
  float hostValue(int32_t parameter) const override;

 private:
  PluginInstance& instance_;
};

// A host value to hand the record.
struct HostSetting {
  int32_t parameter;
  float value;
};

// Every mapping of one effect. unitValue, hostSettings, positionOf, leadsBack and ruleValue
// allocate nothing. [any thread]
class UnitMappings {
 public:
  // Reads the statements of `text`; on a fault answers nothing and says "line N: what" in `error`.
  static std::optional<UnitMappings> read(const std::string& text, std::string& error);

  const std::vector<UnitMapping>& all() const { return mappings_; }
  // The mapping of a parameter, or null.
  const UnitMapping* of(int32_t parameter) const;
  // The mapping of the parameter of this whole name, or null.
  const UnitMapping* named(const std::string& name) const;
  // The parameter has a control of its own: it is not the span another value sets.
  bool hasControl(int32_t parameter) const;
  // The values whose span `parameter` selects (span or within).
  std::vector<const UnitMapping*> valuesSpannedBy(int32_t parameter) const;

  // The value in the unit (a switch: its position) of the record's current values, at `rate`,
  // kept within the range: a float that leads back to the same host value, or one that sounds
  // alike.
  float unitValue(const UnitMapping& mapping, float hostValue, double rate, const HostValueReader& current) const;
  // The host values for a unit value, at `rate`, with the span parameter's first where the
  // mapping sets it; answers how many (1 or 2). A value beyond what the rate (or the span) reaches
  // goes to the nearest one it reaches; at its range's ends a value that depends on nothing but
  // the rate reaches the ends of the host values.
  int hostSettings(const UnitMapping& mapping, float unitValue, double rate, const HostValueReader& current,
                   HostSetting (&settings)[2]) const;
  // The unit value with its unit, as a legend shows it: "50 %", "1000 Hz", "Band pass".
  std::string text(const UnitMapping& mapping, float unitValue) const;

  // The position a switch's rule gives a host value.
  int32_t positionOf(const UnitMapping& steps, float hostValue) const;
  // The unit value of a host value leads back to host values that the mapping's rule cannot tell
  // from it (the same switch position, span and rule value): a preset or default through a port
  // sounds as the program does.
  bool leadsBack(const UnitMapping& mapping, float hostValue, double rate, const HostValueReader& current) const;
  // The rule's value, unrounded, for a host value in the span the reader holds. kValue only.
  long double ruleValue(const UnitMapping& mapping, float hostValue, double rate, const HostValueReader& current) const;

 private:
  int32_t spanPositionOf(const UnitMapping& mapping, const HostValueReader& current) const;

  std::vector<UnitMapping> mappings_;
};

// A number as a legend shows it: four significant digits, whole numbers from 1000 on, no exponent.
std::string unitNumberText(double value);

// A line of a statement file (units.txt, and the LV2 descriptions and bridge tables that carry
// its statements) without its comment: a '#' at the start or after white space starts one;
// elsewhere (a URI's fragment, a name) it is part of the text.
inline std::string withoutComment(const std::string& line) {
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) return line.substr(0, i);
  return line;
}

}  // namespace zel::host
