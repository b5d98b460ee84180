// A hand-written page with an interaction: loaded, clicked in preview and
// written back.

#include <QGraphicsView>
#include <pugixml.hpp>
#include <sstream>

#include "components/base/fesk_group.h"
#include "interaction_test_support.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

// format_raw adds no indentation or line breaks, so two nodes compare by elements, attributes and
// their order, not by layout.
std::string Raw(const pugi::xml_node& node) {
  std::ostringstream out;
  node.print(out, "", pugi::format_raw);
  return out.str();
}

class StoredPageTest : public InteractionTest {};

TEST_F(StoredPageTest, AClickOnTheStoredButtonMovesAndColoursTheShapeAndThePageWritesBackAsStored) {
  const QByteArray text = ReadFileBytes(FixturePath(QStringLiteral("interactions/clicked_page.xml")));
  pugi::xml_document stored;
  ASSERT_TRUE(stored.load_buffer(text.constData(), static_cast<size_t>(text.size())));
  const pugi::xml_node controls = stored.child("controls");
  TFeskComList created;
  root->CreateComItemsByXMLNode(controls, &created, QPointF(), TCreateComFromXMLZOrderMode::zmForceEqual, false);
  ASSERT_EQ(created.size(), 2);
  TFeskComponent* button = root->GetComByID(QStringLiteral("B1"), false);
  TFeskComponent* shape = root->GetComByID(QStringLiteral("S1"), false);
  ASSERT_NE(button, nullptr);
  ASSERT_NE(shape, nullptr);
  Preview();

  // The click has to pass through a real, exposed view; mapFromScene turns the scene point (50,
  // 20) into the viewport pixel that mouseClick expects.
  QGraphicsView view(&scene);
  view.setSceneRect(0, 0, 375, 667);
  view.resize(420, 720);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.mapFromScene(QPointF(50, 20)));
  // Steps of 109 and 1 pin the change to a total of 110: x is still 10 just before it and 160 once
  // it is reached.
  timeline.Advance(109);
  EXPECT_FLOAT_EQ(shape->GetX(), 10);
  timeline.Advance(1);
  EXPECT_FLOAT_EQ(shape->GetX(), 160);
  EXPECT_FLOAT_EQ(shape->GetY(), 87.5f);
  EXPECT_EQ(shape->GetColor(), 0xFF00FF00u);
  EXPECT_EQ(finishes, QList<bool>({false}));

  // The click left x at 160 and a new colour, so preview has to end before the nodes are compared
  // with the stored ones.
  for (TFeskComponent* com : root->Items()) com->SetIsPreview(false);
  pugi::xml_node s = controls.child("control");
  // created is in the order of the control nodes, so both are walked in step.
  for (TFeskComponent* com : created) {
    EXPECT_EQ(Raw(com->GetXmlNode()), Raw(s));
    s = s.next_sibling("control");
  }
}

}  // namespace
}  // namespace tavlo::test
