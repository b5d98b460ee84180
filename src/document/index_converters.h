#pragma once

// The steps of the project-index ladder. Each works in place on the loaded
// index (root element "project"); some read or write other container entries.

#include <QString>
#include <QStringList>
#include <pugixml.hpp>

#include "core/document_types.h"

namespace tavlo {

class IDocumentStrategy;

class TIndexDataUpdateManager {
 public:
  using Doc = pugi::xml_document;
  // pageVersion: the version of the project's page documents (pageParam).
  static void ConvertIndex_1_3_AndBelow(pugi::xml_node root);
  static void ConvertIndex_1_5_AndBelow(Doc& index, IDocumentStrategy* strategy,
                                        TDocumentOpenMode mode);
  static void ConvertIndex_1_6_AndBelow(Doc& index, IDocumentStrategy* strategy,
                                        const QString& pageVersion);
  static void ConvertIndex_1_7_AndBelow(Doc& index, IDocumentStrategy* strategy);
  static void ConvertIndex_1_8_AndBelow(Doc& index);
  static void ConvertIndex_2_0_AndBelow(Doc& index);
  static void ConvertIndex_2_1_AndBelow(Doc& index, IDocumentStrategy* strategy,
                                        const QString& withoutExtensionFilename);
  static void ConvertIndex_2_2_AndBelow(Doc& index);
  static void ConvertIndex_2_3_AndBelow(Doc& index);
  // Returns the picture files the page converters wrote.
  static QStringList ConvertIndex_2_5_AndBelow(IDocumentStrategy* strategy);
  static void ConvertIndex_2_8_AndBelow(Doc& index);
  static void ConvertIndex_2_9_AndBelow(Doc& index);
  // Moves deleted pages and masters a server knows from "pages" and "masters"
  // into "deletes" (the second half of 2.9; also used on downloaded indexes).
  static void ExtractDeleteNodesByPagesNode(Doc& index);
};

}  // namespace tavlo
