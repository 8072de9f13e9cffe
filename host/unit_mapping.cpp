// Reading the unit mappings, compiling their rules, and the conversions between host values and
// unit values.
#include "host/unit_mapping.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>

#include "host/plugin_host.h"

namespace zel::host {

// ---- Rules ----

struct UnitRule::Step {
  enum class Op {
    kNumber,
    kV,
    kRate,
    kS,
    kAdd,
    kSubtract,
    kMultiply,
    kDivide,
    kPower,
    kNegate,
    kLess,
    kLessOrEqual,
    kGreater,
    kGreaterOrEqual,
    kEqual,
    kNotEqual,
    kFunction,
  };
  enum class Function {
    kSqrt,
    kAsin,
    kLog10,
    kLog2,
    kLn,
    kAbs,
    kFloor,
    kTrunc,
    kF32,
    kMin,
    kMax,
    kIf,
    kChoose,
  };
  Op op;
  long double number = 0.0L;
  Function function = Function::kSqrt;
  int32_t arguments = 0;
};

namespace {

using Step = UnitRule::Step;
using Function = Step::Function;

// The deepest stack a rule may need; a deeper one is refused when it is compiled.
constexpr int kStackDepth = 32;

struct FunctionName {
  const char* name;
  Function function;
  int32_t arguments;  // 0: two or more
};

constexpr FunctionName kFunctions[] = {
    {"sqrt", Function::kSqrt, 1},     {"asin", Function::kAsin, 1},   {"log10", Function::kLog10, 1},
    {"log2", Function::kLog2, 1},     {"ln", Function::kLn, 1},       {"abs", Function::kAbs, 1},
    {"floor", Function::kFloor, 1},   {"trunc", Function::kTrunc, 1}, {"f32", Function::kF32, 1},
    {"min", Function::kMin, 2},       {"max", Function::kMax, 2},     {"if", Function::kIf, 3},
    {"choose", Function::kChoose, 0},
};

// A recursive-descent compiler of a rule into postfix steps.
class RuleCompiler {
 public:
  explicit RuleCompiler(const std::string& text) : text_(text) {}

  bool compile(std::vector<Step>& program, std::string& error) {
    comparison();
    skipBlanks();
    if (error_.empty() && at_ < text_.size()) fail("unexpected '" + text_.substr(at_, 1) + "'");
    if (error_.empty() && deepest_ > kStackDepth) fail("the rule is too deeply nested");
    error = error_;
    program = std::move(program_);
    return error_.empty();
  }

 private:
  void fail(const std::string& what) {
    if (error_.empty()) error_ = what + " in '" + text_ + "'";
  }
  void skipBlanks() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  bool take(const char* symbol) {
    skipBlanks();
    const size_t length = std::strlen(symbol);
    if (text_.compare(at_, length, symbol) != 0) return false;
    at_ += length;
    return true;
  }
  void emit(Step step, int32_t pops, int32_t pushes) {
    depth_ += pushes - pops;
    deepest_ = std::max(deepest_, depth_);
    program_.push_back(step);
  }
  void emitOp(Step::Op op, int32_t pops) { emit(Step{op}, pops, 1); }

  void comparison() {
    additive();
    const struct {
      const char* symbol;
      Step::Op op;
    } kComparisons[] = {{"<=", Step::Op::kLessOrEqual}, {">=", Step::Op::kGreaterOrEqual},
                        {"==", Step::Op::kEqual},       {"!=", Step::Op::kNotEqual},
                        {"<", Step::Op::kLess},         {">", Step::Op::kGreater}};
    for (const auto& comparison : kComparisons) {
      if (take(comparison.symbol)) {
        additive();
        emitOp(comparison.op, 2);
        return;
      }
    }
  }
  void additive() {
    term();
    while (error_.empty()) {
      if (take("+")) {
        term();
        emitOp(Step::Op::kAdd, 2);
      } else if (take("-")) {
        term();
        emitOp(Step::Op::kSubtract, 2);
      } else {
        return;
      }
    }
  }
  void term() {
    unary();
    while (error_.empty()) {
      if (take("*")) {
        unary();
        emitOp(Step::Op::kMultiply, 2);
      } else if (take("/")) {
        unary();
        emitOp(Step::Op::kDivide, 2);
      } else {
        return;
      }
    }
  }
  void unary() {
    if (take("-")) {
      unary();
      emitOp(Step::Op::kNegate, 1);
      return;
    }
    power();
  }
  void power() {
    primary();
    if (take("^")) {
      unary();
      emitOp(Step::Op::kPower, 2);
    }
  }
  void primary() {
    skipBlanks();
    if (!error_.empty()) return;
    if (at_ >= text_.size()) return fail("a rule ends too early");
    if (take("(")) {
      comparison();
      if (!take(")")) fail("a ')' is missing");
      return;
    }
    const char first = text_[at_];
    if (std::isdigit(static_cast<unsigned char>(first)) || first == '.') return number();
    if (std::isalpha(static_cast<unsigned char>(first))) return name();
    fail("unexpected '" + std::string(1, first) + "'");
  }
  void number() {
    const char* start = text_.c_str() + at_;
    char* end = nullptr;
    const long double value = std::strtold(start, &end);
    if (end == start) return fail("a number is not readable");
    at_ += static_cast<size_t>(end - start);
    Step step{Step::Op::kNumber};
    step.number = value;
    // 1.9f: the float nearest to the number, as the effect writes its constants.
    if (at_ < text_.size() && text_[at_] == 'f') {
      step.number = static_cast<float>(value);
      ++at_;
    }
    emit(step, 0, 1);
  }
  void name() {
    const size_t start = at_;
    while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_')) ++at_;
    const std::string word = text_.substr(start, at_ - start);
    if (word == "v") return emitOp(Step::Op::kV, 0);
    if (word == "rate") return emitOp(Step::Op::kRate, 0);
    if (word == "s") return emitOp(Step::Op::kS, 0);
    if (word == "pi") {
      Step step{Step::Op::kNumber};
      step.number = 3.14159265358979323846264338327950288L;
      return emit(step, 0, 1);
    }
    for (const FunctionName& function : kFunctions) {
      if (word != function.name) continue;
      if (!take("(")) return fail("'" + word + "' needs its arguments in parentheses");
      int32_t arguments = 0;
      do {
        comparison();
        ++arguments;
      } while (error_.empty() && take(","));
      if (!take(")")) return fail("a ')' is missing after the arguments of '" + word + "'");
      if (function.arguments > 0 ? arguments != function.arguments : arguments < 2)
        return fail("'" + word + "' takes " +
                    (function.arguments > 0 ? std::to_string(function.arguments) : std::string("two or more")) +
                    " arguments");
      Step step{Step::Op::kFunction};
      step.function = function.function;
      step.arguments = arguments;
      return emit(step, arguments, 1);
    }
    fail("unknown name '" + word + "'");
  }

  const std::string& text_;
  size_t at_ = 0;
  std::string error_;
  std::vector<Step> program_;
  int32_t depth_ = 0;
  int32_t deepest_ = 0;
};

// x^y; a small whole exponent multiplies, as the effects square and take fourth powers.
long double power(long double x, long double y) {
  if (y == std::floor(y) && std::fabs(y) <= 8.0L) {
    long double product = 1.0L;
    for (int i = 0; i < static_cast<int>(std::fabs(y)); ++i) product *= x;
    return y < 0.0L ? 1.0L / product : product;
  }
  return std::pow(x, y);
}

long double applyFunction(const Step& step, const long double* arguments) {
  const long double x = arguments[0];
  switch (step.function) {
    case Function::kSqrt:
      return std::sqrt(x);
    case Function::kAsin:
      return std::asin(x);
    case Function::kLog10:
      return std::log10(x);
    case Function::kLog2:
      return std::log2(x);
    case Function::kLn:
      return std::log(x);
    case Function::kAbs:
      return std::fabs(x);
    case Function::kFloor:
      return std::floor(x);
    case Function::kTrunc:
      return std::trunc(x);
    case Function::kF32:
      return static_cast<float>(x);
    case Function::kMin:
      return std::fmin(x, arguments[1]);
    case Function::kMax:
      return std::fmax(x, arguments[1]);
    case Function::kIf:
      return x != 0.0L ? arguments[1] : arguments[2];
    case Function::kChoose: {
      // The index is truncated and kept to the choices.
      const long double last = static_cast<long double>(step.arguments - 2);
      const long double index = std::isnan(x) ? 0.0L : std::fmin(std::fmax(std::trunc(x), 0.0L), last);
      return arguments[1 + static_cast<int>(index)];
    }
  }
  return 0.0L;
}

}  // namespace

std::optional<UnitRule> UnitRule::compile(const std::string& text, std::string& error) {
  UnitRule rule;
  if (!RuleCompiler(text).compile(rule.program_, error)) return std::nullopt;
  return rule;
}

long double UnitRule::evaluate(const Variables& variables) const {
  long double stack[kStackDepth];
  int top = 0;
  for (const Step& step : program_) {
    switch (step.op) {
      case Step::Op::kNumber:
        stack[top++] = step.number;
        break;
      case Step::Op::kV:
        stack[top++] = variables.v;
        break;
      case Step::Op::kRate:
        stack[top++] = variables.rate;
        break;
      case Step::Op::kS:
        stack[top++] = variables.s;
        break;
      case Step::Op::kNegate:
        stack[top - 1] = -stack[top - 1];
        break;
      case Step::Op::kFunction:
        top -= step.arguments;
        stack[top] = applyFunction(step, stack + top);
        ++top;
        break;
      default: {
        const long double b = stack[--top];
        long double& a = stack[top - 1];
        switch (step.op) {
          case Step::Op::kAdd:
            a = a + b;
            break;
          case Step::Op::kSubtract:
            a = a - b;
            break;
          case Step::Op::kMultiply:
            a = a * b;
            break;
          case Step::Op::kDivide:
            a = a / b;
            break;
          case Step::Op::kPower:
            a = power(a, b);
            break;
          case Step::Op::kLess:
            a = a < b;
            break;
          case Step::Op::kLessOrEqual:
            a = a <= b;
            break;
          case Step::Op::kGreater:
            a = a > b;
            break;
          case Step::Op::kGreaterOrEqual:
            a = a >= b;
            break;
          case Step::Op::kEqual:
            a = a == b;
            break;
          case Step::Op::kNotEqual:
            a = a != b;
            break;
          default:
            break;
        }
      }
    }
  }
  return stack[0];
}

// ---- Reading the statements ----

namespace {

std::string stripped(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> fieldsOf(const std::string& text, char separator) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream stream(text);
  while (std::getline(stream, field, separator)) fields.push_back(stripped(field));
  if (!text.empty() && text.back() == separator) fields.push_back({});
  return fields;
}

bool floatOf(const std::string& word, float& value) {
  char* end = nullptr;
  value = std::strtof(word.c_str(), &end);
  return !word.empty() && *end == '\0' && std::isfinite(value);
}

bool parameterOf(const std::string& word, int32_t& parameter) {
  char* end = nullptr;
  const long number = std::strtol(word.c_str(), &end, 10);
  if (word.empty() || *end != '\0' || number < 0 || number > 100000) return false;
  parameter = static_cast<int32_t>(number);
  return true;
}

// "LABEL = V, LABEL = V, ...": the positions of a switch.
std::string readPositions(const std::string& text, std::vector<UnitPosition>& positions) {
  for (const std::string& item : fieldsOf(text, ',')) {
    const size_t equals = item.rfind('=');
    float value;
    if (equals == std::string::npos || !floatOf(stripped(item.substr(equals + 1)), value))
      return "a position reads LABEL = VALUE, not '" + item + "'";
    const std::string label = stripped(item.substr(0, equals));
    if (label.empty()) return "a position needs a label";
    for (const UnitPosition& position : positions)
      if (position.label == label) return "two positions are labelled '" + label + "'";
    positions.push_back({label, value});
  }
  return positions.size() < 2 ? "a switch needs two positions or more" : "";
}

// "UNIT MIN MAX [log] [cut] [digits N] [off] [host LO HI] [span Q | within Q]".
std::string readValue(const std::string& text, UnitMapping& mapping) {
  std::istringstream words(text);
  std::string minimum, maximum;
  if (!(words >> mapping.unit >> minimum >> maximum) || !floatOf(minimum, mapping.minimum) ||
      !floatOf(maximum, mapping.maximum) || !(mapping.minimum < mapping.maximum))
    return "a value reads UNIT MIN MAX with MIN below MAX, not '" + text + "'";
  for (std::string option; words >> option;) {
    std::string first, second;
    if (option == "log") {
      mapping.logarithmic = true;
      if (!(mapping.minimum > 0.0f)) return "a logarithmic value needs a minimum above 0";
    } else if (option == "off") {
      mapping.offAtMinimum = true;
    } else if (option == "cut") {
      mapping.cut = true;
    } else if (option == "digits") {
      if (!(words >> first) || !parameterOf(first, mapping.digits) || mapping.digits < 1 || mapping.digits > 9)
        return "'digits' takes the display's significant digits, 1 to 9";
    } else if (option == "host") {
      if (!(words >> first >> second) || !floatOf(first, mapping.hostMinimum) ||
          !floatOf(second, mapping.hostMaximum) || !(mapping.hostMinimum < mapping.hostMaximum))
        return "'host' takes the lowest and highest host value";
    } else if (option == "span" || option == "within") {
      int32_t parameter;
      if (!(words >> first) || !parameterOf(first, parameter)) return "'" + option + "' takes a parameter number";
      (option == "span" ? mapping.span : mapping.within) = parameter;
    } else {
      return "unknown option '" + option + "'";
    }
  }
  if (mapping.span >= 0 && mapping.within >= 0) return "a value has one span parameter, not two";
  return "";
}

std::string readMapping(const std::string& statement, const std::string& section, UnitMapping& mapping) {
  const std::vector<std::string> fields = fieldsOf(statement, '|');
  if (fields.size() != 3) return "a parameter reads P NAME | KIND | RULE";
  std::istringstream head(fields[0]);
  std::string number;
  head >> number;
  if (!parameterOf(number, mapping.parameter)) return "a parameter statement starts with its number";
  std::getline(head, mapping.name);
  mapping.name = stripped(mapping.name);
  if (mapping.name.empty()) return "parameter " + number + " needs its name";
  mapping.section = section;
  mapping.statement = statement;

  const std::string& kind = fields[1];
  std::string fault;
  if (kind.rfind("steps ", 0) == 0 || kind.rfind("toggle ", 0) == 0) {
    const bool toggle = kind[0] == 't';
    mapping.kind = toggle ? UnitMapping::Kind::kToggle : UnitMapping::Kind::kSteps;
    fault = readPositions(kind.substr(kind.find(' ') + 1), mapping.positions);
    if (fault.empty() && toggle &&
        (mapping.positions.size() != 2 || mapping.positions[0].label != "off" || mapping.positions[1].label != "on"))
      fault = "a toggle reads: toggle off = V, on = V";
    mapping.minimum = 0.0f;
    mapping.maximum = static_cast<float>(mapping.positions.size() - 1);
  } else {
    fault = readValue(kind, mapping);
  }
  if (!fault.empty()) return fault;

  std::string error;
  auto rule = UnitRule::compile(fields[2], error);
  if (!rule) return error;
  mapping.rule = std::make_shared<const UnitRule>(std::move(*rule));
  return "";
}

}  // namespace

std::optional<UnitMappings> UnitMappings::read(const std::string& text, std::string& error) {
  UnitMappings mappings;
  std::istringstream lines(text);
  std::string line, section;
  error.clear();
  for (int number = 1; std::getline(lines, line); ++number) {
    line = stripped(withoutComment(line));
    if (line.empty()) continue;
    std::string fault;
    if (line.rfind("section ", 0) == 0) {
      section = stripped(line.substr(8));
    } else {
      UnitMapping mapping;
      fault = readMapping(line, section, mapping);
      if (fault.empty() && mappings.of(mapping.parameter))
        fault = "parameter " + std::to_string(mapping.parameter) + " is mapped twice";
      if (fault.empty() && mappings.named(mapping.name)) fault = "two parameters are named '" + mapping.name + "'";
      if (fault.empty()) mappings.mappings_.push_back(std::move(mapping));
    }
    if (!fault.empty()) {
      error = "line " + std::to_string(number) + ": " + fault;
      return std::nullopt;
    }
  }
  for (const UnitMapping& mapping : mappings.mappings_) {
    const int32_t spanned = mapping.spanParameter();
    if (spanned < 0) continue;
    const UnitMapping* steps = mappings.of(spanned);
    if (steps == nullptr || steps->kind != UnitMapping::Kind::kSteps || steps->spanParameter() >= 0) {
      error = mapping.name + ": its span parameter " + std::to_string(spanned) + " must be mapped as steps";
      return std::nullopt;
    }
    for (const UnitMapping& other : mappings.mappings_) {
      if (&other != &mapping && mapping.span >= 0 && other.span == mapping.span) {
        error = "parameter " + std::to_string(mapping.span) + " is the span of two values";
        return std::nullopt;
      }
    }
  }
  return mappings;
}

const UnitMapping* UnitMappings::of(int32_t parameter) const {
  for (const UnitMapping& mapping : mappings_)
    if (mapping.parameter == parameter) return &mapping;
  return nullptr;
}

const UnitMapping* UnitMappings::named(const std::string& name) const {
  for (const UnitMapping& mapping : mappings_)
    if (mapping.name == name) return &mapping;
  return nullptr;
}

bool UnitMappings::hasControl(int32_t parameter) const {
  for (const UnitMapping& mapping : mappings_)
    if (mapping.span == parameter) return false;
  return true;
}

std::vector<const UnitMapping*> UnitMappings::valuesSpannedBy(int32_t parameter) const {
  std::vector<const UnitMapping*> values;
  for (const UnitMapping& mapping : mappings_)
    if (mapping.spanParameter() == parameter) values.push_back(&mapping);
  return values;
}

// ---- The conversions ----

float InstanceValues::hostValue(int32_t parameter) const { return instance_.getParameter(parameter); }

namespace {

// Floats in the order of their values, as unsigned keys: adjacent keys are adjacent floats.
uint32_t keyOf(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
}

float floatOfKey(uint32_t key) {
  const uint32_t bits = (key & 0x80000000u) ? (key & 0x7fffffffu) : ~key;
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The largest float at or below `value`.
float floatAtOrBelow(long double value) {
  float rounded = static_cast<float>(value);
  if (static_cast<long double>(rounded) > value) rounded = std::nextafter(rounded, -std::numeric_limits<float>::max());
  return rounded;
}

// The spacing of floats at `value`'s magnitude.
long double floatSpacing(long double value) {
  const float magnitude = static_cast<float>(std::fabs(value));
  if (!std::isfinite(magnitude)) return std::numeric_limits<long double>::infinity();
  return static_cast<long double>(std::nextafter(magnitude, std::numeric_limits<float>::infinity())) - magnitude;
}

// The position of a switch a unit value names: the nearest whole one, kept to the positions; the
// first for NaN.
const UnitPosition& positionAt(const UnitMapping& mapping, float unitValue) {
  const float last = static_cast<float>(mapping.positions.size() - 1);
  const float position = std::isnan(unitValue) ? 0.0f : std::fmin(std::fmax(std::round(unitValue), 0.0f), last);
  return mapping.positions[static_cast<size_t>(position)];
}

// The search of one value rule over the floats from `lowest` to `highest`, with the variables
// but v fixed.
class ValueSearch {
 public:
  ValueSearch(const UnitRule& rule, UnitRule::Variables variables, float lowest, float highest)
      : rule_(rule), variables_(variables), first_(keyOf(lowest)), last_(keyOf(highest)) {}

  long double at(uint32_t key) const {
    UnitRule::Variables variables = variables_;
    variables.v = floatOfKey(key);
    const long double value = rule_.evaluate(variables);
    return std::isnan(value) ? -std::numeric_limits<long double>::infinity() : value;
  }
  long double lowestValue() const { return at(first_); }
  long double highestValue() const { return at(last_); }

  // The host value for `target`: the one whose unit value comes nearest, or, for a display that
  // cuts digits off (`upward`), the first whose unit value reaches it, so that a number does not
  // land just below itself; across a coarse step (a tempo's tenths, a gap) the
  // nearer side in either case. On a run of equal unit values that a coarse step leads into, the
  // middle of the run, away from where rounding could tip it into the next.
  float nearest(long double target, bool upward) const {
    uint32_t chosen = firstReaching(target);
    if (chosen > last_) {
      chosen = last_;
    } else if (chosen > first_) {
      const long double above = at(chosen), below = at(chosen - 1);
      const bool coarse = above - below > 100.0L * floatSpacing(target);
      if ((coarse || !upward) && target - below < above - target) chosen -= 1;
    }
    const long double value = at(chosen);
    const bool runs = (chosen > first_ && at(chosen - 1) == value) || (chosen < last_ && at(chosen + 1) == value);
    if (runs) {
      const uint32_t start = firstReaching(value);
      if (start > first_ && value - at(start - 1) > 100.0L * floatSpacing(value)) {
        const uint32_t end = firstAbove(value) - 1;
        chosen = start + (end - start) / 2;
      }
    }
    return floatOfKey(chosen);
  }

 private:
  // The first key whose unit value is at least `target` (last_ + 1 when none is).
  uint32_t firstReaching(long double target) const {
    uint32_t low = first_, high = last_ + 1;
    while (low < high) {
      const uint32_t middle = low + (high - low) / 2;
      if (at(middle) >= target)
        high = middle;
      else
        low = middle + 1;
    }
    return low;
  }
  uint32_t firstAbove(long double target) const {
    uint32_t low = first_, high = last_ + 1;
    while (low < high) {
      const uint32_t middle = low + (high - low) / 2;
      if (at(middle) > target)
        high = middle;
      else
        low = middle + 1;
    }
    return low;
  }

  const UnitRule& rule_;
  UnitRule::Variables variables_;
  uint32_t first_, last_;
};

}  // namespace

int32_t UnitMappings::positionOf(const UnitMapping& steps, float hostValue) const {
  UnitRule::Variables variables;
  variables.v = hostValue;
  const long double position = steps.rule->evaluate(variables);
  const long double last = static_cast<long double>(steps.positions.size() - 1);
  if (std::isnan(position)) return 0;
  if (steps.kind == UnitMapping::Kind::kToggle) return position != 0.0L ? 1 : 0;
  return static_cast<int32_t>(std::fmin(std::fmax(std::trunc(position), 0.0L), last));
}

int32_t UnitMappings::spanPositionOf(const UnitMapping& mapping, const HostValueReader& current) const {
  const int32_t spanned = mapping.spanParameter();
  if (spanned < 0) return 0;
  return positionOf(*of(spanned), current.hostValue(spanned));
}

float UnitMappings::unitValue(const UnitMapping& mapping, float hostValue, double rate,
                              const HostValueReader& current) const {
  if (mapping.isSwitch()) return static_cast<float>(positionOf(mapping, hostValue));
  if (mapping.spanParameter() < 0) {
    if (hostValue <= mapping.hostMinimum) return mapping.minimum;
    if (hostValue >= mapping.hostMaximum) return mapping.maximum;
  }
  UnitRule::Variables variables;
  variables.v = hostValue;
  variables.rate = rate;
  variables.s = spanPositionOf(mapping, current);
  const long double value = mapping.rule->evaluate(variables);
  if (std::isnan(value)) return mapping.minimum;
  const long double kept = std::fmin(std::fmax(value, mapping.minimum), mapping.maximum);
  // A display that cuts digits off is met from below, so that the first host value that reaches
  // this unit value is the one it came from.
  return mapping.cut ? floatAtOrBelow(kept) : static_cast<float>(kept);
}

int UnitMappings::hostSettings(const UnitMapping& mapping, float unitValue, double rate, const HostValueReader& current,
                               HostSetting (&settings)[2]) const {
  if (mapping.isSwitch()) {
    settings[0] = {mapping.parameter, positionAt(mapping, unitValue).value};
    return 1;
  }
  if (std::isnan(unitValue)) {
    settings[0] = {mapping.parameter, unitValue};
    return 1;
  }
  long double target = std::fmin(std::fmax(unitValue, mapping.minimum), mapping.maximum);
  if (mapping.digits > 0 && target != 0.0L) {
    const long double power = std::pow(10.0L, std::round(std::log10(std::fabs(target))));
    const long double lastDigit = power * std::pow(10.0L, 1.0L - static_cast<long double>(mapping.digits));
    if (std::fabs(std::fabs(target) - power) < lastDigit / 20.0L)
      target = std::copysign(power + lastDigit / 4.0L, target);
  }
  if (mapping.spanParameter() < 0) {
    if (target <= mapping.minimum) {
      settings[0] = {mapping.parameter, mapping.hostMinimum};
      return 1;
    }
    if (target >= mapping.maximum) {
      settings[0] = {mapping.parameter, mapping.hostMaximum};
      return 1;
    }
  }
  UnitRule::Variables variables;
  variables.rate = rate;
  int count = 0;
  if (mapping.span >= 0) {
    // The first span that reaches the value, else the one that comes nearest.
    const UnitMapping& steps = *of(mapping.span);
    int32_t best = 0;
    long double bestDistance = std::numeric_limits<long double>::infinity();
    for (size_t position = 0; position < steps.positions.size(); ++position) {
      variables.s = static_cast<long double>(position);
      const ValueSearch search(*mapping.rule, variables, mapping.hostMinimum, mapping.hostMaximum);
      const long double distance =
          std::fmax(search.lowestValue() - target, 0.0L) + std::fmax(target - search.highestValue(), 0.0L);
      if (distance < bestDistance) {
        best = static_cast<int32_t>(position);
        bestDistance = distance;
      }
      if (distance == 0.0L) break;
    }
    variables.s = best;
    settings[count++] = {mapping.span, steps.positions[static_cast<size_t>(best)].value};
  } else {
    variables.s = spanPositionOf(mapping, current);
  }
  const ValueSearch search(*mapping.rule, variables, mapping.hostMinimum, mapping.hostMaximum);
  settings[count++] = {mapping.parameter, search.nearest(target, mapping.cut)};
  return count;
}

long double UnitMappings::ruleValue(const UnitMapping& mapping, float hostValue, double rate,
                                    const HostValueReader& current) const {
  UnitRule::Variables variables;
  variables.v = hostValue;
  variables.rate = rate;
  variables.s = spanPositionOf(mapping, current);
  return mapping.rule->evaluate(variables);
}

namespace {

// The reader with the span parameter's value replaced, for what a span setting would give.
class WithSpan : public HostValueReader {
 public:
  WithSpan(const HostValueReader& current, int32_t parameter, float value)
      : current_(current), parameter_(parameter), value_(value) {}
  float hostValue(int32_t parameter) const override {
    return parameter == parameter_ ? value_ : current_.hostValue(parameter);
  }

 private:
  const HostValueReader& current_;
  int32_t parameter_;
  float value_;
};

}  // namespace

bool UnitMappings::leadsBack(const UnitMapping& mapping, float hostValue, double rate,
                             const HostValueReader& current) const {
  HostSetting settings[2];
  const int count = hostSettings(mapping, unitValue(mapping, hostValue, rate, current), rate, current, settings);
  const float handed = settings[count - 1].value;
  if (mapping.isSwitch()) return positionOf(mapping, handed) == positionOf(mapping, hostValue);
  if (mapping.span >= 0) {
    const WithSpan spanned(current, mapping.span, settings[0].value);
    return spanPositionOf(mapping, spanned) == spanPositionOf(mapping, current) &&
           ruleValue(mapping, handed, rate, spanned) == ruleValue(mapping, hostValue, rate, current);
  }
  return ruleValue(mapping, handed, rate, current) == ruleValue(mapping, hostValue, rate, current);
}

std::string unitNumberText(double value) {
  char text[64];
  if (!std::isfinite(value)) return value > 0 ? "inf" : (value < 0 ? "-inf" : "nan");
  if (std::fabs(value) >= 1000.0) {
    std::snprintf(text, sizeof text, "%.0f", value);
  } else {
    // Four significant digits, the trailing zeros left out.
    const int digits = value == 0.0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(value))));
    std::snprintf(text, sizeof text, "%.*f", std::max(0, 3 - digits), value);
    std::string trimmed = text;
    if (trimmed.find('.') != std::string::npos) {
      trimmed.erase(trimmed.find_last_not_of('0') + 1);
      if (trimmed.back() == '.') trimmed.pop_back();
    }
    if (trimmed == "-0") trimmed = "0";
    return trimmed;
  }
  return text;
}

std::string UnitMappings::text(const UnitMapping& mapping, float unitValue) const {
  if (mapping.isSwitch()) return positionAt(mapping, unitValue).label;
  if (mapping.offAtMinimum && unitValue <= mapping.minimum) return "off";
  return unitNumberText(unitValue) + " " + mapping.unit;
}

}  // namespace zel::host
