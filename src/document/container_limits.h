#pragma once

// Bounds on what a project container may make us inflate or nest. A crafted
// file beyond them is refused as a format error instead of exhausting memory
// or the stack.

#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace pugi {
class xml_node;
}

namespace tavlo {

struct TContainerLimits {
  // Uncompressed bytes of one entry.
  std::uint64_t MaxEntrySize = 512ull * 1024 * 1024;
  // Uncompressed bytes of all entries of one container together.
  std::uint64_t MaxTotalSize = 2048ull * 1024 * 1024;
  // Levels of nested elements in a page or the project index.
  int MaxNestingDepth = 256;
};

// Process-wide limits; tests lower them.
TContainerLimits& ContainerLimits();

// True when name is a relative entry path that cannot leave its folder: no
// leading "/" or drive, no backslash, no empty, "." or ".." component.
bool IsSafeEntryName(const QString& name);
// The same for a UTF-8 name.
bool IsSafeEntryName(QByteArrayView utf8);

// Raises EOlvarError "Invalid project file: <what> is nested too deeply" when
// the elements below node nest deeper than the limit.
void CheckXmlNestingDepth(const pugi::xml_node& node, const QString& what);

}  // namespace tavlo
