/*
 * Measures project content against a shared set of bounds and raises EOlvarError when one is
 * exceeded. The checks read ContainerLimits at each call, so a changed bound applies from the next
 * check on. CheckPageMarkupLimits works on raw bytes and needs no parsed tree, while the nesting
 * and content checks walk pugixml nodes. Those walks use a loop or an explicit stack instead of
 * recursion, so deep nesting cannot use up the call stack.
 */
#include "document/container_limits.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>
#include <pugixml.hpp>

#include "foundation/errors.h"

namespace tavlo {

TContainerLimits& ContainerLimits() {
  static TContainerLimits limits;
  return limits;
}

namespace {

// Levels of elements below node (a childless element counts 1), found without
// recursion.
int XmlNestingDepth(const pugi::xml_node& node) {
  // depth is the number of ancestors of current below node. If node holds a, a holds b and b holds
  // only text, a gives 1, b gives 2, the text adds nothing and the result is 2.
  int deepest = 0;
  int depth = 0;
  pugi::xml_node current = node.first_child();
  while (current) {
    if (current.type() == pugi::node_element) {
      deepest = std::max(deepest, depth + 1);
      if (pugi::xml_node child = current.first_child()) {
        ++depth;
        current = child;
        continue;
      }
    }
    // Climbs until a node with a following sibling turns up, taking back one level of depth per
    // step. Stopping at node itself keeps the walk from running on into node's own siblings.
    while (current && !current.next_sibling() && current != node) {
      current = current.parent();
      if (current == node) break;
      --depth;
    }
    if (!current || current == node) break;
    current = current.next_sibling();
  }
  return deepest;
}

}  // namespace

void CheckXmlNestingDepth(const pugi::xml_node& node, const QString& what) {
  // The limit itself is allowed: with the default of 256, 256 levels pass and 257 raise.
  if (XmlNestingDepth(node) > ContainerLimits().MaxNestingDepth)
    throw EOlvarError(QStringLiteral("Invalid project file: ") + what + QStringLiteral(" is nested too deeply"));
}

namespace {

[[noreturn]] void RefusePage(const QString& pageName, const QString& what) {
  throw EOlvarError(QStringLiteral("Page \"%1\" cannot be loaded: %2").arg(pageName, what));
}

// A null node, as child() returns for a missing name, has no children and gives 0, so callers need
// not test for it.
qsizetype CountElementChildren(const pugi::xml_node& node) {
  qsizetype count = 0;
  for (const pugi::xml_node& child : node.children())
    if (child.type() == pugi::node_element) ++count;
  return count;
}

// What a stored (URL-encoded) text holds, counted without decoding it.
struct TStoredTextCounts {
  // Starts at 1 because each line feed adds one more line, so an empty text counts as one line.
  qsizetype Lines = 1;
  qsizetype Characters = 0;
  // Cell separators of a grid's lines (ASCII and full-width commas).
  qsizetype Commas = 0;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Turns each %XX into its byte on the way and counts from the bytes. The text a%0Ab%EF%BC%8Cc
// gives 2 lines, 1 comma and 5 characters: a, the line feed, b, the full-width comma and c.
TStoredTextCounts CountStoredText(const char* text) {
  TStoredTextCounts counts;
  // The last three bytes, for the full-width comma EF BC 8C.
  unsigned tail = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    unsigned char byte = static_cast<unsigned char>(*c);
    // The terminating zero is no hex digit, so the test stops before reading past the end of the
    // text. A percent sign without two hex digits after it counts as an ordinary character.
    if (c[0] == '%' && HexDigit(c[1]) >= 0 && HexDigit(c[2]) >= 0) {
      byte = static_cast<unsigned char>(HexDigit(c[1]) * 16 + HexDigit(c[2]));
      c += 2;
    }
    tail = ((tail << 8) | byte) & 0xFFFFFFu;
    if (byte == '\n') ++counts.Lines;
    if (byte == ',' || tail == 0xEFBC8Cu) ++counts.Commas;
    // A UTF-8 continuation byte belongs to the character before it.
    if ((byte & 0xC0) != 0x80) ++counts.Characters;
  }
  return counts;
}

}  // namespace

void CheckPageContentLimits(const pugi::xml_node& node, const QString& pageName) {
  const TContainerLimits& limits = ContainerLimits();
  qsizetype components = 0;
  // An explicit stack: the nesting depth is checked by another rule.
  std::vector<pugi::xml_node> pending{node};
  while (!pending.empty()) {
    const pugi::xml_node current = pending.back();
    pending.pop_back();
    for (pugi::xml_node child = current.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element) continue;
      // Pushed whatever its name, so controls inside other elements or inside other controls are
      // reached too and share one count.
      pending.push_back(child);
      if (std::strcmp(child.name(), "control") != 0) continue;
      if (++components > limits.MaxComponentsPerPage) {
        RefusePage(pageName, QStringLiteral("it holds more than %1 components").arg(limits.MaxComponentsPerPage));
      }
      const QString id = QString::fromUtf8(child.attribute("controlID").value());
      // The two lists are measured separately: 1000 entries in each pass by default, while 1001 in
      // either one refuse the page.
      if (CountElementChildren(child.child("links")) > limits.MaxLinksPerComponent ||
          CountElementChildren(child.child("interactiveData")) > limits.MaxLinksPerComponent) {
        RefusePage(pageName, QStringLiteral("control %1 has more than %2 links").arg(id).arg(limits.MaxLinksPerComponent));
      }
      // A control without a text child yields an empty string here, not null, and so counts as one
      // line with no characters.
      const TStoredTextCounts text = CountStoredText(child.child("text").text().get());
      if (text.Lines > limits.MaxLinesPerText) {
        RefusePage(pageName,
                   QStringLiteral("the text of control %1 has more than %2 lines").arg(id).arg(limits.MaxLinesPerText));
      }
      if (text.Characters > limits.MaxCharactersPerText) {
        RefusePage(pageName, QStringLiteral("the text of control %1 has more than %2 characters")
                                 .arg(id)
                                 .arg(limits.MaxCharactersPerText));
      }
      // A data grid's cells are its lines split at commas; each is measured.
      if (std::strcmp(child.attribute("controlTypeID").value(), "DataGrid") == 0 &&
          text.Lines + text.Commas > limits.MaxCellsPerGrid) {
        // A line with n commas has n + 1 cells, so lines plus commas is the total. Three lines
        // with two commas each give 3 + 6 = 9 cells.
        RefusePage(pageName,
                   QStringLiteral("the data grid %1 has more than %2 cells").arg(id).arg(limits.MaxCellsPerGrid));
      }
    }
  }
}

void CheckPageMarkupLimits(QByteArrayView bytes, const QString& pageName) {
  const TContainerLimits& limits = ContainerLimits();
  // Tested first, so a page that is too large is refused without being scanned.
  if (bytes.size() > limits.MaxPageBytes)
    RefusePage(pageName, QStringLiteral("it is larger than %1 bytes").arg(limits.MaxPageBytes));
  // Every element starts with "<" and a name; end tags, comments, declarations
  // and CDATA do not count. A "<" in CDATA or a comment counts: an upper bound.
  qsizetype elements = 0;
  const char* data = bytes.data();
  const char* const end = data + bytes.size();
  for (const char* c = data; c < end;) {
    c = static_cast<const char*>(std::memchr(c, '<', static_cast<std::size_t>(end - c)));
    if (c == nullptr) break;
    ++c;
    // The end test comes first because a "<" may be the last byte. For <a><b/></a> the count is 2,
    // as the end tag is left out.
    if (c < end && *c != '/' && *c != '!' && *c != '?' && ++elements > limits.MaxElementsPerPage)
      RefusePage(pageName, QStringLiteral("it holds more than %1 elements").arg(limits.MaxElementsPerPage));
  }
}

void CheckListItemCount(qsizetype count) {
  const int limit = ContainerLimits().MaxItemsPerList;
  if (count > limit) throw EOlvarError(QStringLiteral("A list may hold at most %1 items, not %2").arg(limit).arg(count));
}

}  // namespace tavlo
