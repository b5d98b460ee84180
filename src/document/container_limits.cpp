#include "document/container_limits.h"

#include <QStringView>
#include <algorithm>
#include <pugixml.hpp>

#include "foundation/errors.h"

namespace tavlo {

TContainerLimits& ContainerLimits() {
  static TContainerLimits limits;
  return limits;
}

bool IsSafeEntryName(const QString& name) {
  if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
      name.contains(QLatin1Char(':')) || name.contains(QChar(0)))
    return false;
  // Every part between slashes, without copying it: an open checks every name.
  for (qsizetype start = 0;;) {
    const qsizetype slash = name.indexOf(QLatin1Char('/'), start);
    const QStringView part = QStringView(name).mid(start, slash < 0 ? name.size() - start : slash - start);
    if (part.isEmpty() || part == u"." || part == u"..") return false;
    if (slash < 0) return true;
    start = slash + 1;
  }
}

namespace {

// Levels of elements below node (a childless element counts 1), found without
// recursion.
int XmlNestingDepth(const pugi::xml_node& node) {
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
  if (XmlNestingDepth(node) > ContainerLimits().MaxNestingDepth)
    throw EOlvarError(QStringLiteral("Invalid project file: ") + what + QStringLiteral(" is nested too deeply"));
}

}  // namespace tavlo
