/*
 * Loads a hand-written page holding twelve kinds of basic controls and checks that what it stored
 * survives loading, painting and writing back. The page is parsed twice, once by the loader under
 * test and once directly, and the two are compared control by control, with a short table for
 * values that are meant to change. After that the components are altered, painted, written, read
 * into new ones and written again, and both texts must agree. A second check makes fresh
 * components and makes sure that listed values of their own stay out of the XML while at their
 * defaults.
 */
#include <QFile>

#include "components/base/fesk_root_group.h"
#include "components/basic/check_box_kinds.h"
#include "components/basic/legacy_text_kinds.h"
#include "components/basic/page_control_kinds.h"
#include "components/basic/picture_widget_kinds.h"
#include "components/basic/slider_kinds.h"
#include "more_kinds_test_support.h"

namespace tavlo::test {
namespace {

using MoreKindsRoundTrip = MoreKindsTest;

// Maps the name of each direct child to its text. A child holding just nested elements gives an
// empty text, and of several children with the same name the last one wins, so order and repeats
// are lost.
QMap<QString, QString> Children(const pugi::xml_node& node) {
  QMap<QString, QString> children;
  for (const pugi::xml_node child : node.children()) {
    children.insert(QString::fromUtf8(child.name()), QString::fromUtf8(child.child_value()));
  }
  return children;
}

TEST_F(MoreKindsRoundTrip, AHandWrittenPageOfTheTwelveKindsLoadsPaintsAndWritesBackWhatItHeld) {
  QFile file(FixturePath(QStringLiteral("components/more_kinds_page.xml")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  pugi::xml_document fixture;
  const QByteArray bytes = file.readAll();
  ASSERT_TRUE(fixture.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
  TFeskComList loaded;
  root->CreateComItemsByXMLStr(QString::fromUtf8(bytes), &loaded, QPointF(),
                               TCreateComFromXMLZOrderMode::zmForceEqual, false);
  ASSERT_EQ(loaded.size(), 12);
  QStringList types;
  for (TFeskComponent* com : loaded) types << com->TypeID();
  // The casts and setters below pick components by index, so the loaded order has to be the page's
  // order.
  EXPECT_EQ(types, (QStringList{"CheckBox", "CheckBoxGroup", "BigTitle", "Subtitle", "Form", "ComboBox",
                                "PageControlEx", "PageControl", "HSlider", "VSlider", "CoverFlow", "Gif"}));

  // The readings the kinds give stored values.
  auto* group = qobject_cast<TFeskCheckBoxGroup*>(loaded[1]);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->SelectedList(), (QList<bool>{true, false, false}));
  // Built from two corner points and not from a size, so the stored rectangle is 29 wide and 38
  // high. It is the loaded value; the first paint replaces it.
  EXPECT_EQ(group->ItemRects(), QList<QRectF>{QRectF(QPointF(1, 2), QPointF(30, 40))});
  auto* combo = qobject_cast<TFeskComboBox*>(loaded[5]);
  EXPECT_EQ(combo->BaseHeight(), 24) << "an unreadable base height is the height";
  EXPECT_EQ(combo->Items().at(combo->SelectedIndex()), QStringLiteral("Green"));
  EXPECT_EQ(qobject_cast<TFeskPageControl2*>(loaded[6])->PageContrlShape(), TFeskPageControlShape::stRound);
  EXPECT_EQ(qobject_cast<TFeskSliderBase*>(loaded[8])->SliderShapeType(), TSliderShapeType::SIncisive);
  EXPECT_EQ(qobject_cast<TFeskSliderBase*>(loaded[9])->SliderShapeType(), TSliderShapeType::SCircle);
  auto* form = qobject_cast<TFeskFormComponent*>(loaded[4]);
  ASSERT_TRUE(form->MeasureText());
  EXPECT_EQ(form->Height(), 24 + 72) << "a gap of 0 counts 0";
  auto* gif = qobject_cast<TFeskGif*>(loaded[11]);
  // The file doesn't exist, yet its path is kept, so saving a page doesn't lose the reference to a
  // picture that can't be opened.
  EXPECT_EQ(gif->URL(), QStringLiteral("/nonexistent/kinds/gone.gif"));

  // Written back, every stored element is there with its value but for those readings.
  const QMap<QString, QMap<QString, QString>> changed{
      {"C1", {{"baseHeight", "24"}}},
      {"P1", {{"shapeType", ""}}},
      {"V1", {{"sliderShapeType", "SCircle"}}},
  };
  int index = 0;
  for (const pugi::xml_node control : fixture.first_child().children("control")) {
    TFeskComponent* com = loaded[index++];
    const QString id = QString::fromUtf8(control.attribute("controlID").value());
    SCOPED_TRACE(id.toStdString());
    const QMap<QString, QString> written = Children(com->GetXmlNode());
    const QMap<QString, QString> stored = Children(control);
    for (auto it = stored.begin(); it != stored.end(); ++it) {
      // Two lookups with fallbacks: a control not in the table gives an empty map, and an element
      // not in that map gives its stored text, so whatever isn't listed must come back unchanged.
      const QString expected = changed.value(id).value(it.key(), it.value());
      EXPECT_EQ(written.value(it.key()), expected) << it.key().toStdString();
    }
  }

  // One setter per kind, a paint, and the write read back by a new component equal.
  loaded[0]->setProperty("CheckBoxStatus", QVariant::fromValue(TFeskComStatus::MfSelectedAndDisabled));
  static_cast<TFeskTextComponent*>(loaded[1])->SetMultilineText(QStringLiteral("[]One\n[x]Two"));
  static_cast<TFeskTextComponent*>(loaded[2])->SetMultilineText(QStringLiteral("Hello"));
  static_cast<TFeskTextComponent*>(loaded[3])->SetTextHAlign(THoriAlign::HaRight);
  TRange gap(12, 2, 40, 1);
  form->SetGAP(&gap);
  combo->SetIsUnfolded(true);
  qobject_cast<TFeskPageControl2*>(loaded[6])->SetSelectedIndex(3);
  loaded[7]->SetBorderVisible(true);
  qobject_cast<TFeskSliderBase*>(loaded[8])->SetSliderShapeType(TSliderShapeType::SSquare);
  qobject_cast<TFeskSliderBase*>(loaded[9])->SetSliderColor(0xFF112233u);
  loaded[10]->SetShowHorizontalScrollBar(false);
  gif->SetIsAutoSize(true);
  for (TFeskComponent* com : loaded) {
    SCOPED_TRACE(com->TypeID().toStdString());
    // Painted before it is written, because a paint can change stored values, such as the item
    // rectangles of the check box group. Writing first would miss what the layout leaves in the
    // XML.
    Render(com, QStringLiteral("round_trip_") + com->TypeID());
    const std::string written = Text(com->GetXmlNode());
    EXPECT_EQ(Text(ReadBack(com)->GetXmlNode()), written);
  }
  // The page held one rectangle, while the text set above has two items, so a count still at 1
  // would mean that the old layout was kept.
  EXPECT_NE(group->ItemRects().size(), 1) << "the first paint lays the items out";
  EXPECT_EQ(gif->URL(), QStringLiteral("/nonexistent/kinds/gone.gif"));
}

TEST_F(MoreKindsRoundTrip, NewComponentsWriteNoneOfTheirOwnValuesAtTheirDefaults) {
  const QMap<QString, QStringList> own{
      {"CheckBox", {"state", "textDirection", "gap"}},
      {"CheckBoxGroup", {"rowGap", "columnGap", "textDirection", "size", "columnCount", "selectedIndex"}},
      {"Form", {"gap"}},
      {"ComboBox", {"state", "unfolded"}},
      {"PageControlEx", {"gap", "size", "columnCount", "selectedIndex", "shapeType", "selectedColor"}},
      {"HSlider", {"progress", "sliderColor", "trackColor", "sliderShapeType", "state"}},
      {"VSlider", {"progress", "sliderColor", "trackColor", "sliderShapeType", "state"}},
      {"CoverFlow", {"URL"}},
      {"Gif", {"URL"}},
  };
  for (auto it = own.begin(); it != own.end(); ++it) {
    SCOPED_TRACE(it.key().toStdString());
    // Made straight by the factory with no setter called afterwards, so whatever it writes comes
    // from its initial state.
    TFeskComponent* com = FeskFactory().CreateComponent(it.key(), root, &worker, -1);
    ASSERT_NE(com, nullptr);
    const QMap<QString, QString> written = Children(com->GetXmlNode());
    // Asks whether the element is there and not what it holds: a default written out, even as an
    // empty element, has to fail here.
    for (const QString& name : it.value()) EXPECT_FALSE(written.contains(name)) << name.toStdString();
  }
}

}  // namespace
}  // namespace tavlo::test
