#pragma once

// Bounds on what a project container may make us inflate or nest. A crafted
// file beyond them is refused as a format error instead of exhausting memory
// or the stack.

#include <QByteArrayView>
#include <QString>
#include <cstdint>

#include "foundation/zip_reader.h"  // IsSafeEntryName

namespace pugi {
class xml_node;
}

namespace tavlo {

struct TContainerLimits {
  // Uncompressed bytes of one entry.
  std::uint64_t MaxEntrySize = 512ull * 1024 * 1024;
  // Uncompressed bytes of all entries of one container together.
  std::uint64_t MaxTotalSize = 2048ull * 1024 * 1024;
  // Entries of one container: the index, a page and its thumbnail per page,
  // pictures and a few configuration files, far beyond any real project.
  // Every entry costs time and memory at each later open.
  qsizetype MaxEntries = 20000;
  // Levels of nested elements in a page or the project index.
  int MaxNestingDepth = 256;
  // What one page may hold, far beyond any real page: controls at any depth,
  // page links or interaction entries of one control, lines and characters of
  // one text, cells of one data grid, and items of one list.
  int MaxComponentsPerPage = 10000;
  int MaxLinksPerComponent = 1000;
  int MaxLinesPerText = 10000;
  int MaxCharactersPerText = 100000;
  int MaxCellsPerGrid = 10000;
  int MaxItemsPerList = 1000;
  // Bytes and elements of one page received from a peer, checked before it is
  // parsed (the parsed tree takes tens of bytes per element).
  qsizetype MaxPageBytes = 64ll * 1024 * 1024;
  qsizetype MaxElementsPerPage = 1000000;
};

// Process-wide limits; tests lower them.
TContainerLimits& ContainerLimits();

// Raises EOlvarError "Invalid project file: <what> is nested too deeply" when
// the elements below node nest deeper than the limit.
void CheckXmlNestingDepth(const pugi::xml_node& node, const QString& what);

// Raises EOlvarError naming the page when the controls below node (at any
// depth) pass the component, link, text or grid-cell limits.
void CheckPageContentLimits(const pugi::xml_node& node, const QString& pageName);
// Raises EOlvarError naming the page when its text passes the page byte or
// element limits; counts start tags without parsing.
void CheckPageMarkupLimits(QByteArrayView bytes, const QString& pageName);
// Raises EOlvarError when a list is given more items than the limit.
void CheckListItemCount(qsizetype count);

}  // namespace tavlo
