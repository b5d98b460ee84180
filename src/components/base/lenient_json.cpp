/*
 * Reads JSON text that strays from the strict grammar, and looks up object members by name without
 * regard to case. Parsing first rewrites the text in one pass and then hands it to the shared
 * parser, so the leniency added here lies in the rewrite alone. Lookup works on the parsed value
 * and answers a pointer into it, which must not be used once that value is changed or destroyed.
 */
#include "components/base/lenient_json.h"

#include <algorithm>

#include "foundation/errors.h"
#include "foundation/peer_json.h"

namespace tavlo {

namespace {

bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The text with the relaxations of ParseLenientJson turned into strict JSON.
std::string Normalise(const QByteArray& input) {
  std::string in = input.toStdString();
  if (in.size() >= 3 && static_cast<unsigned char>(in[0]) == 0xEF &&
      static_cast<unsigned char>(in[1]) == 0xBB && static_cast<unsigned char>(in[2]) == 0xBF) {
    in.erase(0, 3);
  }
  std::string out;
  out.reserve(in.size());
  bool inString = false;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    // String contents are copied untouched, so a comma or a TRUE between quotes stays as written.
    if (inString) {
      out.push_back(c);
      // An escape is copied as a pair; otherwise the quote in \" would seem to end the string.
      if (c == '\\' && i + 1 < in.size()) {
        out.push_back(in[++i]);
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
      out.push_back(c);
      continue;
    }
    if (c == ',') {
      std::size_t j = i + 1;
      while (j < in.size() && (in[j] == ' ' || in[j] == '\t' || in[j] == '\r' || in[j] == '\n')) ++j;
      // Drops a comma that has only blanks before a closing bracket: [1, 2, ] becomes [1, 2 ].
      // Just one goes, so [1,,] becomes [1,] and still reaches the parser malformed.
      if (j < in.size() && (in[j] == '}' || in[j] == ']')) continue;
      out.push_back(c);
      continue;
    }
    if (IsWordChar(c) && (i == 0 || !IsWordChar(in[i - 1]))) {
      std::size_t j = i;
      while (j < in.size() && IsWordChar(in[j])) ++j;
      // The whole word is compared, so True becomes true while Trues is copied unchanged, as are
      // numbers.
      std::string word = in.substr(i, j - i);
      std::string lower = word;
      for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      out += (lower == "true" || lower == "false" || lower == "null") ? lower : word;
      i = j - 1;
      continue;
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace

nlohmann::ordered_json ParseLenientJson(const QByteArray& text) {
  try {
    return ParsePeerJson<nlohmann::ordered_json>(QByteArray::fromStdString(Normalise(text)));
  } catch (const EOlvarError& e) {
    // Callers get a failed parse as a conversion error with the parser's message.
    throw EConvertError(e.Message());
  }
}

namespace {

bool IsAscii(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

bool IsAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; }

}  // namespace

// Components read their catalogue entries by name all the time: ASCII names
// are compared where they lie, without copies.
const nlohmann::ordered_json* FindKeyNoCase(const nlohmann::ordered_json& value, QStringView key) {
  if (!value.is_object()) return nullptr;
  if (!IsAscii(key)) {
    // The exact spelling is tried first, so it wins over an earlier name that differs only in
    // case.
    const std::string exact = key.toUtf8().toStdString();
    const auto found = value.find(exact);
    if (found != value.end()) return &found.value();
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (QString::fromStdString(it.key()).compare(key, Qt::CaseInsensitive) == 0) return &it.value();
    }
    return nullptr;
  }
  const auto size = static_cast<size_t>(key.size());
  // Holds the first caseless match while the scan goes on for an exact one: key "Name" in
  // {"name":1,"Name":2} finds 2.
  const nlohmann::ordered_json* caseless = nullptr;
  for (auto it = value.begin(); it != value.end(); ++it) {
    const std::string& name = it.key();
    if (!IsAscii(name)) {
      // Case folding may match a letter outside ASCII with an ASCII one.
      if (caseless == nullptr && QString::fromStdString(name).compare(key, Qt::CaseInsensitive) == 0) {
        caseless = &it.value();
      }
      continue;
    }
    if (name.size() != size) continue;
    bool exact = true, folded = true;
    for (size_t i = 0; i < size && folded; ++i) {
      const char16_t a = static_cast<unsigned char>(name[i]);
      const char16_t b = key[static_cast<qsizetype>(i)].unicode();
      if (a != b) {
        exact = false;
        folded = AsciiLower(a) == AsciiLower(b);
      }
    }
    if (exact) return &it.value();
    if (folded && caseless == nullptr) caseless = &it.value();
  }
  return caseless;
}

// A string comes back without quotes or escapes, other values as their JSON text.
QString JsonToQString(const nlohmann::ordered_json& value) {
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  return QString::fromStdString(value.dump());
}

}  // namespace tavlo
