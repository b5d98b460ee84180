/*
 * Tests master instances, the groups of type Master whose content, name and size come from a
 * master page of the document. AddMaster fills such a page from an XML string, Load turns instance
 * XML into components under the fixture's root, and the tests read the IDs, size, name and pixels
 * of the result. A master must be added before the instance that names its ID is loaded, except
 * where a test wants it to be unknown. The worker of the base fixture keeps a log of calls, which
 * some tests count or filter.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSet>
#include <cstring>
#include <iterator>
#include <memory>

#include "page_kinds_test_support.h"
#include "components/base/fesk_group.h"
#include "components/containers/fesk_master.h"
#include "document/page_document.h"
#include "foundation/xml_utils.h"
#include "platform/canvas.h"
#include "platform/control_bitmap.h"

namespace tavlo::test {
namespace {

// The geometry is fixed at 50 by 40, so any other size found after loading came from elsewhere.
// All three texts go into one arg call, which fills the markers in a single pass, so a percent
// sign in inner is not taken for a marker.
QString Instance(const QString& id, const QString& masterID, const QString& inner = {}) {
  return QStringLiteral("<control controlID=\"%1\" controlTypeID=\"Master\" x=\"10\" y=\"20\" w=\"50\" h=\"40\" "
                        "zOrder=\"0\" masterID=\"%2\">%3</control>")
      .arg(id, masterID, inner);
}

// The zOrder counts up from 0 in list order, so {"c1", "c2"} get 0 and 1. An empty list still
// yields the wrapper element, with nothing in it.
QString Children(const QStringList& ids) {
  QString xml = QStringLiteral("<groupChildrenDescriptors>");
  int z = 0;
  for (const QString& id : ids)
    xml += QStringLiteral("<control controlID=\"%1\" controlTypeID=\"__group__\" x=\"0\" y=\"0\" w=\"30\" h=\"20\" "
                          "zOrder=\"%2\"/>")
               .arg(id)
               .arg(z++);
  return xml + QStringLiteral("</groupChildrenDescriptors>");
}

// Takes the direct children only, in the order of Items(); a nested group is not entered.
QStringList ChildIDs(const TFeskGroup* group) {
  QStringList ids;
  for (TFeskComponent* c : group->Items()) ids << c->ID();
  return ids;
}

class FeskMasterTest : public PageKindsTest {
 protected:
  // A master whose control has the size and the given children.
  TFeskMasterPage* AddMaster(const QString& title, int w, int h, const QStringList& childIDs) {
    TFeskMasterPage* master = document->AddMaster(title);
    // The children's XML is inserted by the last arg call, so nothing in it can be mistaken for
    // the size markers.
    master->GetMasterDocument()->LoadFromXml(
        QStringLiteral("<control controlID=\"M\" controlTypeID=\"__group__\" x=\"0\" y=\"0\" w=\"%1\" h=\"%2\">%3</control>")
            .arg(w)
            .arg(h)
            .arg(Children(childIDs)));
    return master;
  }

  TFeskComList Load(const QString& controls,
                    TCreateComFromXMLZOrderMode mode = TCreateComFromXMLZOrderMode::zmForceEqual) {
    TFeskComList created;
    root->CreateComItemsByXMLStr(QStringLiteral("<controls>") + controls + QStringLiteral("</controls>"), &created,
                                 QPointF(), mode, false);
    return created;
  }

};

TEST_F(FeskMasterTest, InstanceReadsContentNameAndLimitedSizeFromItsMaster) {
  struct Case {
    int w, h;
    QSizeF expected;
  };
  // Each side is limited to 6000 on its own and the other is not scaled with it: 7000 by 5999
  // becomes 6000 by 5999, and 5999 passes unchanged.
  for (const Case& c : {Case{7000, 5999, {6000, 5999}}, Case{5999, 7000, {5999, 6000}}}) {
    TFeskMasterPage* master = AddMaster(QStringLiteral("Header"), c.w, c.h, {"a", "b"});
    const TFeskComList created = Load(Instance("m", master->ID()));
    ASSERT_EQ(created.size(), 1);
    auto* instance = qobject_cast<TFeskMaster*>(created[0]);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->MasterID(), master->ID());
    EXPECT_EQ(instance->MasterName(), master->Title());
    EXPECT_EQ(QSizeF(instance->Width(), instance->Height()), c.expected);
    EXPECT_EQ(instance->ID(), "m");
    EXPECT_EQ(instance->Items().size(), 2);
    // The next turn loads another instance with the ID "m" and expects to find it unchanged, so
    // the first one has to go.
    root->DeleteAllComs(false, false);
  }
}

TEST_F(FeskMasterTest, MasterFoundOnlyInTheInstanceBecomesAMasterPage) {
  // Only the difference is checked later, so masters the document already has do no harm.
  const int before = document->GetMasterModule()->ToArray().size();
  const TFeskComList created = Load(Instance("m", "ghost", Children({"c1", "c2"})));
  ASSERT_EQ(created.size(), 1);
  auto* instance = qobject_cast<TFeskMaster*>(created[0]);
  ASSERT_NE(instance, nullptr);
  const QList<TFeskMasterPage*> masters = document->GetMasterModule()->ToArray();
  ASSERT_EQ(masters.size(), before + 1);
  TFeskMasterPage* added = document->FindMasterByID(instance->MasterID());
  ASSERT_NE(added, nullptr);
  // The new page has an ID of its own, and the instance is moved over to it instead of keeping the
  // unknown one.
  EXPECT_NE(instance->MasterID(), "ghost");
  EXPECT_EQ(instance->MasterName(), added->Title());
  const pugi::xml_node control = added->GetMasterDocument()->GetMasterCtrlData();
  // The content kept in the new page must name that page too, not the ID it was loaded with.
  EXPECT_EQ(GetAttrStr(control, QStringLiteral("masterID")), instance->MasterID());
  EXPECT_EQ(control.select_nodes("groupChildrenDescriptors/control").size(), 2u);
  // A working instance: the master's content with fresh IDs.
  ASSERT_EQ(instance->Items().size(), 2);
  for (const QString& id : ChildIDs(instance)) EXPECT_FALSE(id == "c1" || id == "c2");
  // It writes itself back with its master.
  pugi::xml_document out;
  pugi::xml_node node = out.append_child("control");
  instance->PropertyToXML(node);
  EXPECT_EQ(GetAttrStr(node, QStringLiteral("masterID")), instance->MasterID());
}

TEST_F(FeskMasterTest, InstancesOfOneMasterGetTheirOwnChildIDs) {
  TFeskMasterPage* master = AddMaster(QStringLiteral("Footer"), 200, 50, {"a", "b"});
  const TFeskComList created = Load(Instance("m1", master->ID()) + Instance("m2", master->ID()));
  ASSERT_EQ(created.size(), 2);
  QSet<QString> ids;
  for (TFeskComponent* c : created) {
    const QStringList children = ChildIDs(static_cast<TFeskGroup*>(c));
    EXPECT_EQ(children.size(), 2);
    for (const QString& id : children) ids << id;
  }
  // Two instances with two children each give four distinct IDs; one shared ID would leave the set
  // smaller.
  EXPECT_EQ(ids.size(), 4);
  EXPECT_FALSE(ids.contains("a") || ids.contains("b"));
  // One logged call for each instance.
  EXPECT_EQ(worker.CountOf(QStringLiteral("CacheAllMasterChildItems")), 2);
}

TEST_F(FeskMasterTest, InstanceInAPastedSheetGetsFreshMasterContent) {
  TFeskMasterPage* master = AddMaster(QStringLiteral("Nav"), 200, 50, {"a", "b", "c"});
  const TFeskComList created =
      Load(Instance("m", master->ID(), Children({"stale"})), TCreateComFromXMLZOrderMode::zmForceEqualEx);
  ASSERT_EQ(created.size(), 1);
  const QStringList children = ChildIDs(static_cast<TFeskGroup*>(created[0]));
  EXPECT_EQ(children.size(), 3);
  for (const QString& id : children) EXPECT_FALSE(id == "a" || id == "b" || id == "c" || id == "stale");
}

TEST_F(FeskMasterTest, EmptyInstanceShrinksToTenByTen) {
  TFeskMasterPage* master = AddMaster(QStringLiteral("Empty"), 80, 80, {});
  // value(0) gives a null pointer for an empty list, so a failed load stops at the assertion below
  // instead of reading past the end.
  auto* empty = qobject_cast<TFeskMaster*>(Load(Instance("m", master->ID())).value(0));
  ASSERT_NE(empty, nullptr);
  ASSERT_TRUE(empty->Items().isEmpty());
  EXPECT_EQ(empty->MinSize(), QSizeF(10, 10));
  // Reads the size back only after both sides are set. A side of 10 is just allowed, while 9 is
  // raised to 10.
  const auto resize = [](TFeskComponent* com, float side) {
    com->SetWidth(side);
    com->SetHeight(side);
    return QSizeF(com->Width(), com->Height());
  };
  EXPECT_EQ(resize(empty, 10), QSizeF(10, 10));
  EXPECT_EQ(resize(empty, 9), QSizeF(10, 10));

  TFeskMasterPage* full = AddMaster(QStringLiteral("Full"), 80, 80, {"a"});
  auto* instance = qobject_cast<TFeskMaster*>(Load(Instance("n", full->ID())).value(0));
  ASSERT_NE(instance, nullptr);
  // With a child in it the group no longer has the fixed minimum of the empty one.
  EXPECT_NE(instance->MinSize(), QSizeF(10, 10));
}

TEST_F(FeskMasterTest, NewInstanceIsReadOnlyAndCannotBeSized) {
  auto* instance = qobject_cast<TFeskMaster*>(root->CreateNewCom(QStringLiteral("Master"), QPointF(5, 5), false, {}));
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->EditMode(), TModeGroupEditMode::emReadonly);
  EXPECT_TRUE(instance->SizeModes().IsEmpty());
  EXPECT_TRUE(instance->IsAllowEmpty());
  EXPECT_EQ(instance->MasterName(), "Master");
  EXPECT_EQ(instance->MasterID().size(), 36);

  // The property panel cannot lock its size or give it a link, a remark or the comment flag.
  worker.calls.clear();
  instance->SetPropInitiaToInspector();
  const QStringList enabled = worker.calls.filter(QStringLiteral("EnabledPropertiesInInspector:"));
  for (const char* name : {"SizeLocked", "ExternalURL", "IsCommentCom", "RemarkText"}) {
    // The comma after the name keeps the filter from matching a longer property name with the same
    // beginning.
    const QString off = QStringLiteral("EnabledPropertiesInInspector:%1,").arg(QString::fromLatin1(name));
    ASSERT_FALSE(enabled.filter(off).isEmpty()) << name;
    // A property may be logged more than once, so the last entry decides.
    EXPECT_TRUE(enabled.filter(off).last().endsWith(QStringLiteral("false"))) << name;
  }
}

TEST_F(FeskMasterTest, FrameColourAndSelectedFrame) {
  auto* instance = qobject_cast<TFeskMaster*>(root->CreateNewCom(QStringLiteral("Master"), QPointF(0, 0), false, {}));
  ASSERT_NE(instance, nullptr);
  // The three states have a rank: pink by default, blue with auto-size, and red once the size is
  // locked, even though auto-size is still on at that point.
  EXPECT_EQ(instance->FrameColor(), 0xFFFF33CCu);
  instance->SetIsAutoSize(true);
  EXPECT_EQ(instance->FrameColor(), 0xFF0000FFu);
  instance->SetSizeLocked(true);
  EXPECT_EQ(instance->FrameColor(), 0xFFFF0000u);
  instance->SetSizeLocked(false);
  instance->SetIsAutoSize(false);

  // At 40 by 40, pixel 20 is the middle of an edge or of the inside, away from the corners.
  instance->SetSize(QSizeF(40, 40));
  const auto render = [&] {
    return MakeControlBitmapScaled(static_cast<QGraphicsItem*>(instance), QSizeF(1, 1))
        .convertToFormat(QImage::Format_ARGB32);
  };
  instance->SetIsSelected(true);
  QImage image = render();
  EXPECT_EQ(image.pixel(0, 20), 0xFFFF33CCu);
  EXPECT_EQ(image.pixel(20, 0), 0xFFFF33CCu);
  // A tenth of pink inside.
  const QColor inside = image.pixelColor(20, 20);
  // A tenth of 255 is 25.5, so an alpha of 23 to 29 passes.
  EXPECT_NEAR(inside.alpha(), 26, 3);
  EXPECT_GT(inside.red(), inside.green());

  instance->SetIsSelected(false);
  instance->SetIsHovered(true);
  image = render();
  int pink = 0;
  // Each comparison adds 0 or 1, so this counts the pink pixels of the 40 in the top row.
  for (int x = 0; x < 40; ++x) pink += image.pixel(x, 0) == 0xFFFF33CCu;
  EXPECT_GT(pink, 5);  // dashed: part of the edge only
  EXPECT_LT(pink, 35);
  // Hovering draws the frame alone; the inside stays fully transparent, unlike when selected.
  EXPECT_EQ(qAlpha(image.pixel(20, 20)), 0);
}

}  // namespace
}  // namespace tavlo::test
