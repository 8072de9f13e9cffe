// Reading an effect's description for its LV2 bundle.
#include "lv2/description.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace zel::lv2 {

namespace {

// The rest of a line without its surrounding blanks.
std::string restOf(std::istringstream& words) {
  std::string rest;
  std::getline(words, rest);
  const size_t first = rest.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return rest.substr(first, rest.find_last_not_of(" \t") - first + 1);
}

// An LV2 symbol: a letter or '_' first, then letters, digits and '_'.
bool isSymbol(const std::string& word) {
  if (word.empty() || std::isdigit(static_cast<unsigned char>(word[0]))) return false;
  for (char c : word)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// A URI that Turtle can write as one IRI and that the URIs derived from it extend: a scheme and
// ':', then no blank, control byte or character an IRI leaves out, and one '#' at most.
bool isPluginUri(const std::string& uri) {
  const size_t colon = uri.find(':');
  if (colon == 0 || colon == std::string::npos || !std::isalpha(static_cast<unsigned char>(uri[0]))) return false;
  for (size_t i = 1; i < colon; ++i)
    if (!std::isalnum(static_cast<unsigned char>(uri[i])) && std::string("+-.").find(uri[i]) == std::string::npos)
      return false;
  for (char c : uri)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F || std::string("<>\"{}|^`\\").find(c) != std::string::npos)
      return false;
  return std::count(uri.begin(), uri.end(), '#') <= 1;
}

}  // namespace

std::optional<EffectDescription> readEffectDescription(const std::string& text, std::string& error) {
  EffectDescription description;
  error = readStatements(text, [&](const std::string& key, std::istringstream& words) -> std::string {
    if (key == "uri" || key == "name" || key == "class" || key == "comment") {
      const std::string value = restOf(words);
      if (value.empty()) return "'" + key + "' needs a value";
      if (key == "uri" && !isPluginUri(value))
        return "'" + value + "' is no plug-in URI (a scheme and ':', no blanks, one '#' at most)";
      (key == "uri"     ? description.uri
       : key == "name"  ? description.name
       : key == "class" ? description.lv2Class
                        : description.comment) = value;
      return "";
    }
    if (key == "tempo") {
      std::string fault;
      description.tempo = readTempoEncoding(restOf(words), fault);
      return fault;
    }
    if (key == "hard-real-time") {
      description.hardRealTime = true;
      return restOf(words).empty() ? "" : "'hard-real-time' takes no values";
    }
    if (key == "entry") {
      std::string word;
      words >> word;
      if (word != "adding" && word != "replacing") return "entry is adding or replacing, not '" + word + "'";
      description.entry = word == "adding" ? AudioEntry::kAdding : AudioEntry::kReplacing;
      return restOf(words).empty() ? "" : "more than 'entry' takes";
    }
    int32_t parameter;
    if (!(words >> parameter) || parameter < 0) return "'" + key + "' needs a parameter number first";
    if (key == "parameter-comment") {
      const std::string value = restOf(words);
      if (value.empty()) return key + " needs its text";
      description.parameterComments[parameter] = value;
      return "";
    }
    if (key == "symbol") {
      std::string symbol;
      if (!(words >> symbol) || !isSymbol(symbol)) return "a symbol is a letter or '_' and then letters, digits, '_'";
      description.symbols[parameter] = symbol;
    } else if (key == "hidden") {
      description.hidden.insert(parameter);
    } else if (key == "enabled") {
      description.enabled = parameter;
    } else {
      return "unknown key '" + key + "'";
    }
    return restOf(words).empty() ? "" : "more than '" + key + "' takes";
  });
  if (!error.empty()) return std::nullopt;
  if (description.uri.empty() || description.name.empty() || description.lv2Class.empty()) {
    error = "the description needs its uri, name and class";
    return std::nullopt;
  }
  return description;
}

}  // namespace zel::lv2
