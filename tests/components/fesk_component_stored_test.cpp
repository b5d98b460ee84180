// Stored "control" elements read into components and written back.

#include <pugixml.hpp>
#include <sstream>

#include "component_test_support.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

// The children the component base writes, each compared by its text with the
// type default standing in for a missing element.
const char* const kBaseChildren[] = {
    "isShow",          "locked",           "sizeLocked",   "color",
    "borderColor",     "borderVisible",    "isAutoSize",   "status",
    "opacity",         "isCommentCom",     "canMove",      "alias",
    "rotation",        "externalURL",      "remarkText",   "verticalScrollbarShow",
    "verticalScrollbarProgress", "horizontalScrollbarShow", "horizontalScrollbarProgress",
    "UseShadowEffect", "ShadowColor",      "ShadowOffset", "ShadowAngle",
    "ShadowBlur"};

using StoredControls = ComponentTest;

// Each stored control goes through a fresh component of its own type and out into an empty
// document. The two elements are then compared, so a value lost in reading or in writing shows up
// as a difference.
TEST_F(StoredControls, BaseChildrenWriteBackEqualModuloDefaults) {
  pugi::xml_document stored;
  ASSERT_TRUE(stored.load_file(FixturePath(QStringLiteral("components/base_controls.xml")).toUtf8().constData()));
  int count = 0;
  for (const pugi::xml_node original : stored.child("controls").children("control")) {
    ++count;
    const QString type = QString::fromUtf8(original.attribute("controlTypeID").value());
    SCOPED_TRACE(type.toStdString());
    auto com = Make(type, TFeskPlatform::MtWeb);
    // The identity is set by hand before reading, so the controlID comparison below does not
    // depend on the reader taking it from the element.
    com->ResetID(QString::fromUtf8(original.attribute("controlID").value()));
    com->ComXMLToProperty(original);
    pugi::xml_document out;
    pugi::xml_node written = out.append_child("control");
    com->ComPropertyToXML(written);

    // A missing attribute reads as an empty string, so an element without repeatID matches an
    // output that lacks it or leaves it empty.
    for (const char* attr : {"controlID", "controlTypeID", "x", "y", "zOrder", "repeatID"}) {
      EXPECT_STREQ(written.attribute(attr).value(), original.attribute(attr).value()) << attr;
    }
    for (const char* attr : {"w", "h"}) {
      // -1 stands for the measured size, which is what is written.
      const QString stored = QString::fromUtf8(original.attribute(attr).value());
      // Sizes are compared as numbers. The first letter of the attribute picks the measured side,
      // so a stored w of -1 expects MeasuredW().
      const int expected = stored == "-1" ? (attr[0] == 'w' ? com->MeasuredW() : com->MeasuredH())
                                          : stored.toInt();
      EXPECT_EQ(QString::fromUtf8(written.attribute(attr).value()).toInt(), expected) << attr;
    }

    // The type needs an entry in the default data, because the lambda below reads through this
    // pointer.
    const TFeskComDefaultData* defaults = ComDefaultDataMaps().GetComDefaultData(type);
    for (const char* name : kBaseChildren) {
      // A missing child and an empty one both give empty text, and both count as the default.
      const auto effective = [&](const pugi::xml_node& node) {
        const QString text = QString::fromUtf8(node.child(name).child_value());
        return text.isEmpty() ? defaults->GetDefault(QString::fromLatin1(name)) : text;
      };
      EXPECT_EQ(effective(written), effective(original)) << name;
      // Only values that differ from the default are written.
      if (written.child(name)) {
        EXPECT_NE(QString::fromUtf8(written.child(name).child_value()),
                  defaults->GetDefault(QString::fromLatin1(name)))
            << name;
      }
    }
    // A caption that is empty or equals the display name carries no information, so no child may
    // appear for it.
    const QString caption = QString::fromUtf8(original.child("caption").child_value());
    if (caption.isEmpty() || caption == com->GetDisplayName()) {
      EXPECT_FALSE(written.child("caption"));
    } else {
      EXPECT_STREQ(written.child("caption").child_value(), original.child("caption").child_value());
    }
    for (const char* name : {"states", "links", "interactiveData"}) {
      EXPECT_EQ(RawText(written.child(name)), RawText(original.child(name))) << name;
    }
  }
  // Without a "controls" element the loop would run zero times and the checks above would pass
  // unseen; the count rules that out.
  EXPECT_EQ(count, 4);
}

}  // namespace
}  // namespace tavlo::test
