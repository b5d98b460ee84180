#pragma once

// The steps of the page ladder. Each rewrites one older page form into the
// next one, in place. "controls" is the page's "controls" element (the root
// when it has none), "root" the page root element.

#include <QString>
#include <optional>
#include <pugixml.hpp>

#include "foundation/option_types.h"

class QImage;

namespace tavlo {

class TComDataUpdateManager {
 public:
  using Node = pugi::xml_node;

  static void Convert_2_1_AndBelow(Node controls, std::optional<TFeskPlatform> platform);
  static void Convert_2_2_AndBelow(Node controls);
  static void Convert_2_3_AndBelow(Node controls);
  static void Convert_2_4_AndBelow(Node controls);
  static void Convert_2_5_AndBelow(Node controls);
  static void Convert_2_6_AndBelow(Node root);
  static void Convert_2_7_AndBelow(Node root);
  static void Convert_2_8_AndBelow(Node controls);
  static void Convert_2_9_AndBelow(Node controls);
  static void Convert_3_0_AndBelow(Node controls);

  static void Convert_3_1_AndBelow(Node controls);
  static void Convert_3_2_AndBelow(Node controls);
  static void Convert_3_3_AndBelow(Node root);
  static void Convert_3_4_AndBelow(Node root);
  static void Convert_3_5_AndBelow(Node root);
  static void Convert_3_6_AndBelow(Node root);
  static void Convert_3_7_AndBelow(Node root);
  static void Convert_3_8_AndBelow(Node root);
  static void Convert_4_0_AndBelow(Node controls);

  static void Convert_4_1_AndBelow(Node root);
  static void Convert_4_2_AndBelow(Node root);
  static void Convert_4_3_AndBelow(Node root);
  static void Convert_4_4_AndBelow(Node root);
  static void Convert_4_5_AndBelow(Node controls);
  static void Convert_4_6_AndBelow(Node controls);
  static void Convert_4_7_AndBelow(Node root);
  static void Convert_4_8_AndBelow(Node controls);
  static void Convert_4_9_AndBelow(Node root);
  static void Convert_5_0_AndBelow(Node root);

  // The update marker a converter sets when the page refers to a new file.
  static constexpr const char* kUpdateFlag = "___page__update__flag__";
};

// Shared by the steps of several versions.

// Replaces the Windows colour colorName and its separate opacity alphaName of
// the property element cp by one ARGB colour.
void DealWithColor(pugi::xml_node cp, const char* colorName, const char* alphaName);
// Writes a converted picture as a PNG named by a new identifier into the
// temporary folder and marks the page; returns the file's path, empty when
// it could not be written.
QString SavePictureForPage(const QImage& image, pugi::xml_node root);

}  // namespace tavlo
