// The Turtle writer: one statement a line, blank nodes indented in brackets.
#include "lv2/turtle.h"

#include <cstdio>
#include <cstdlib>

namespace zel::lv2::turtle {

namespace {

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

std::string indentOf(int depth) { return std::string(static_cast<size_t>(depth) * 4, ' '); }

void writeStatements(const std::vector<Statement>& statements, int depth, std::string& out);

void writeObject(const Object& object, int depth, std::string& out) {
  switch (object.kind()) {
    case Object::Kind::kUri:
      out += "<" + object.lexical() + ">";
      break;
    case Object::Kind::kText:
      out += quoted(object.lexical());
      break;
    case Object::Kind::kName:
    case Object::Kind::kNumber:
      out += object.lexical();
      break;
    case Object::Kind::kNode:
      out += "[\n";
      writeStatements(object.statements(), depth + 1, out);
      out += "\n" + indentOf(depth) + "]";
      break;
  }
}

void writeStatements(const std::vector<Statement>& statements, int depth, std::string& out) {
  for (size_t i = 0; i < statements.size(); ++i) {
    const Statement& statement = statements[i];
    out += indentOf(depth) + statement.predicate + " ";
    for (size_t j = 0; j < statement.objects.size(); ++j) {
      if (j > 0) out += ", ";
      writeObject(statement.objects[j], depth, out);
    }
    if (i + 1 < statements.size()) out += " ;\n";
  }
}

}  // namespace

Object Object::uri(std::string uri) {
  Object object;
  object.kind_ = Kind::kUri;
  object.lexical_ = std::move(uri);
  return object;
}

Object Object::name(std::string prefixedName) {
  Object object;
  object.kind_ = Kind::kName;
  object.lexical_ = std::move(prefixedName);
  return object;
}

Object Object::text(std::string utf8) {
  Object object;
  object.kind_ = Kind::kText;
  object.lexical_ = std::move(utf8);
  return object;
}

Object Object::number(float value) {
  Object object;
  object.kind_ = Kind::kNumber;
  object.lexical_ = decimalText(value);
  return object;
}

Object Object::integer(int64_t value) {
  Object object;
  object.kind_ = Kind::kNumber;
  object.lexical_ = std::to_string(value);
  return object;
}

Object Object::node(std::vector<Statement> statements) {
  Object object;
  object.kind_ = Kind::kNode;
  object.statements_ = std::move(statements);
  return object;
}

std::string decimalText(float value) {
  // A host reads the text as a double and rounds it to the port's float.
  for (int places = 1; places <= 60; ++places) {
    char text[128];
    std::snprintf(text, sizeof text, "%.*f", places, static_cast<double>(value));
    if (static_cast<float>(std::strtod(text, nullptr)) == value) return text;
  }
  char text[128];
  std::snprintf(text, sizeof text, "%.60f", static_cast<double>(value));
  return text;
}

std::string write(const Document& document) {
  std::string out;
  for (const auto& [prefix, uri] : document.prefixes) out += "@prefix " + prefix + ": <" + uri + "> .\n";
  for (const Resource& resource : document.resources) {
    out += "\n";
    writeObject(resource.subject, 0, out);
    out += "\n";
    writeStatements(resource.statements, 1, out);
    out += " .\n";
  }
  return out;
}

}  // namespace zel::lv2::turtle
