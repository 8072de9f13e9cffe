// A small model of Turtle documents and their writer: the bundle generator builds documents from
// its plug-in model and writes them, so that no Turtle is composed as text anywhere.
//
// A document is prefixes and resources; a resource is a subject with statements; a statement is
// a predicate with one or more objects; an object is a URI, a prefixed name, a text, a number or
// a blank node with statements of its own.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zel::lv2::turtle {

struct Statement;

class Object {
 public:
  static Object uri(std::string uri);            // <uri>
  static Object name(std::string prefixedName);  // lv2:InputPort
  static Object text(std::string utf8);          // "a text"
  static Object number(float value);             // a decimal that reads back as exactly `value`
  static Object integer(int64_t value);
  static Object node(std::vector<Statement> statements);  // [ ... ]

  enum class Kind { kUri, kName, kText, kNumber, kNode };
  Kind kind() const { return kind_; }
  const std::string& lexical() const { return lexical_; }
  const std::vector<Statement>& statements() const { return statements_; }

 private:
  Kind kind_ = Kind::kName;
  std::string lexical_;
  std::vector<Statement> statements_;
};

struct Statement {
  std::string predicate;  // a prefixed name, or "a"
  std::vector<Object> objects;
};

struct Resource {
  Object subject;
  std::vector<Statement> statements;
};

struct Document {
  std::vector<std::pair<std::string, std::string>> prefixes;  // name, namespace URI
  std::vector<Resource> resources;
};

std::string write(const Document& document);

// The shortest decimal text (never an exponent) that reads back as exactly `value`, which must be
// finite.
std::string decimalText(float value);

}  // namespace zel::lv2::turtle
