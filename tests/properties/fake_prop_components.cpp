/*
 * Registers the enumerations used by the fake components, two of them with display texts, and
 * builds the icon images for the text style set.
 */
#include "fake_prop_components.h"

#include <QImage>

#include "core/published_props.h"
#include "core/editor_types.h"
#include "foundation/enum_str_manager.h"

namespace tavlo::test {

void RegisterFakePropEnums() {
  RegisterPublishedEnums<TFakeCurlyDirection, TFakeTextStyle, TShapeBorderMode, TFeskYesAndNo>();
  EnumStrManager().RegisterEnumType<TFeskYesAndNo>(
      EnumTypeName<TFeskYesAndNo>(), {{TFeskYesAndNo::MBNone, QStringLiteral("MBNone"), QStringLiteral("None")},
                                      {TFeskYesAndNo::MBYes, QStringLiteral("MBYes"), QStringLiteral("Yes")},
                                      {TFeskYesAndNo::MBNo, QStringLiteral("MBNo"), QStringLiteral("No")}});
  EnumStrManager().RegisterEnumType<TFakeCurlyDirection>(
      EnumTypeName<TFakeCurlyDirection>(),
      {{TFakeCurlyDirection::fcLeft, QStringLiteral("fcLeft"), QStringLiteral("Curl left")},
       {TFakeCurlyDirection::fcRight, QStringLiteral("fcRight"), QStringLiteral("Curl right")}});
}

FakeStyleIcons::FakeStyleIcons() {
  RegisterFakePropEnums();
  // One image for each of the three TFakeTextStyle values, in different shades.
  for (int i = 0; i < 3; ++i) {
    images_.emplace_back(16, 16, QImage::Format_ARGB32);
    images_.back().fill(QColor(40 * i, 0, 0));
  }
  // Icons keeps pointers into images_, so they are taken only after the vector has stopped
  // growing; an earlier address could be invalidated by reallocation.
  for (const QImage& image : images_) Icons.append(&image);
}

}  // namespace tavlo::test
