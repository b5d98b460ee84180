/*
 * Creates composite combo boxes through the page's root group and checks their platform defaults,
 * the layout of their inner parts and their XML round trip. The platform is set on the fake worker
 * before creation, since the box takes its base height and text size from it. Saved XML is edited
 * as text and loaded back through the same group, so writing and reading are tested together.
 */
#include <gtest/gtest.h>

#include "components/basic/basic_kinds.h"
#include "components/basic/button_kinds.h"
#include "components/basic/text_kinds.h"
#include "components/containers/atom_shapes.h"
#include "components/containers/composite_combo_box.h"
#include "core/stored_values.h"
#include "page_kinds_test_support.h"

namespace tavlo::test {
namespace {

class ComboBoxTest : public PageKindsTest {
 protected:
  // GoogleTest builds a new fixture for each test, so the kinds for the inner parts are registered
  // before any box is created.
  ComboBoxTest() { RegisterBasicKinds(FeskFactory()); }
  TCompositeComboBox* New(TFeskPlatform platform = TFeskPlatform::MtWeb) {
    worker.platform = platform;
    // The cast gives null if the factory returns nothing or another type, so callers should check
    // the result before relying on it.
    return qobject_cast<TCompositeComboBox*>(
        root->CreateNewCom(QStringLiteral("CompositeComboBox"), QPointF(10, 10), false, QString()));
  }
  TFeskComList Load(const std::string& control) {
    TFeskComList created;
    // The loader is given a controls element as the root, so a single control's XML is wrapped
    // before it is passed on.
    root->CreateComItemsByXMLStr(QStringLiteral("<controls>") + QString::fromStdString(control) +
                                     QStringLiteral("</controls>"),
                                 &created, QPointF(), TCreateComFromXMLZOrderMode::zmForceEqual, false);
    return created;
  }
};

TEST_F(ComboBoxTest, BaseHeightAndTextSizeFollowThePlatform) {
  struct Case {
    TFeskPlatform platform;
    float height;
    int textSize;
  };
  for (const Case& c : {Case{TFeskPlatform::MtMobile, 39, 14}, Case{TFeskPlatform::MtDesktop, 24, 12},
                        Case{TFeskPlatform::MtWeb, 24, 14}}) {
    TCompositeComboBox* box = New(c.platform);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->BaseHeight(), c.height) << EnumToStored(c.platform).toStdString();
    EXPECT_EQ(box->TextSize(), c.textSize) << EnumToStored(c.platform).toStdString();
  }
}

TEST_F(ComboBoxTest, WithoutAListKindItKeepsInputAndButtonAndNeverOpens) {
  // Drops lines logged during set-up, so the single line mentioning List must come from creating
  // this box.
  log->lines.clear();
  TCompositeComboBox* box = New();
  ASSERT_NE(box->Input(), nullptr);
  ASSERT_NE(box->Button(), nullptr);
  EXPECT_EQ(box->DropDown(), nullptr);
  EXPECT_EQ(log->lines.filter(QStringLiteral("List")).size(), 1);
  EXPECT_FALSE(box->IsOpen());
  // The input leaves the button's 24 pixels, overlapping it by one.
  box->SetSize(QSizeF(200, 24));
  // At width 200 the button starts at 200 - 24 = 176, and the input is 200 - 24 + 1 = 177 wide,
  // which gives the one-pixel overlap. The 8 by 6 arrow is centred in the 24 by 24 button: (24 -
  // 8) / 2 = 8 and (24 - 6) / 2 = 9.
  EXPECT_EQ(box->Input()->Size(), QSizeF(177, 24));
  EXPECT_EQ(box->Button()->Position(), QPointF(176, 0));
  ASSERT_NE(box->Arrow(), nullptr);
  EXPECT_EQ(QRectF(box->Arrow()->Position(), box->Arrow()->Size()), QRectF(8, 9, 8, 6));
}

TEST_F(ComboBoxTest, FontFamilyAndStylesRoundTrip) {
  TCompositeComboBox* box = New();
  box->SetTextFontFamily(QStringLiteral("Demo Sans 2"));
  box->SetTextColor(0xFFFF0000u);
  pugi::xml_node node = box->GetXmlNode();
  // Spaces in the family name are stored as plus signs, and loading has to turn them back.
  EXPECT_STREQ(node.child("font").attribute("family").value(), "Demo+Sans+2");
  // Bold styles as a designer's file gives them.
  if (node.child("textStyles")) {
    node.child("textStyles").text().set("[fsBold]");
  } else {
    node.append_child("textStyles").text().set("[fsBold]");
  }
  const std::string text = RawText(node);
  const TFeskComList loaded = Load(text);
  ASSERT_EQ(loaded.size(), 1);
  auto* again = qobject_cast<TCompositeComboBox*>(loaded.first());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->TextFontFamily(), QStringLiteral("Demo Sans 2"));
  EXPECT_TRUE(again->FontStyles().Contains(TFontStyle::fsBold));
  ASSERT_NE(again->Input(), nullptr);
  // The style and colour must reach the inner input as well as the box's own properties, because
  // loading has to pass them on to the part that holds the text.
  EXPECT_TRUE(again->Input()->GetTextFontStyles().Contains(TFontStyle::fsBold));
  EXPECT_EQ(again->Input()->TextColor(), 0xFFFF0000u);
  EXPECT_NE(again->Input()->TextColor(), 0xFF000000u);
  // Written back, the family is encoded again.
  pugi::xml_node back = again->GetXmlNode();
  EXPECT_STREQ(back.child("font").attribute("family").value(), "Demo+Sans+2");
  EXPECT_STREQ(back.child("textStyles").child_value(), "[fsBold]");
}

}  // namespace
}  // namespace tavlo::test
