// Every kind the factory builds, with each published property moved off its
// default (a selected index of 0 among them), is written into a page, read
// back and written again: the second page equals the first byte for byte and
// every property reads back as the component held it.
#include <gtest/gtest.h>

#include <QMetaProperty>
#include <QUuid>
#include <cmath>

#include "components/base/fesk_group.h"
#include "components/basic/basic_kinds.h"
#include "components/containers/content_panel.h"
#include "components/containers/scroll_area.h"
#include "components/data/data_kinds.h"
#include "components/layout/layout_kinds.h"
#include "components/mobile/mobile_kinds.h"
#include "components/web/web_kinds.h"
#include "core/published_props.h"
#include "foundation/errors.h"
#include "foundation/sys_utils.h"
#include "page_kinds_test_support.h"

namespace tavlo::test {
namespace {

// What preview and the link panel change on a component; no page stores it.
const QList<QByteArray> kNotStored{"Visible", "ScaleX", "ScaleY", "RotateAngle", "LinkEvent", "LinkContent"};
// A kind's own rules size it (from its "Size", its text, its points): other
// tests cover its width and height.
const QList<QByteArray> kSizedByKind{"Width", "Height"};
// The panel kinds do not store their corner radius.
bool IsNotStored(const QObject& com, const QByteArray& name) {
  if (kNotStored.contains(name)) return true;
  return name == "Radius" && com.inherits("tavlo::TFeskPanelGroupBase");
}
// A value of the property's type other than the current one; invalid when the
// type is none a user sets through a property row.
QVariant OffDefault(const QObject& com, const QMetaProperty& prop) {
  const QVariant now = prop.read(&com);
  const QByteArray name = prop.name();
  if (IsNotStored(com, name) || kSizedByKind.contains(name)) return {};
  if (name == "SelectedIndex") return QVariant::fromValue(0);
  if (const TPublishedEnumInfo* info = FindPublishedEnum(prop.metaType())) {
    const int count = static_cast<int>(info->Names.size());
    if (count < 2) return {};
    const int current = info->ToOrdinalOrBits(now);
    return info->FromOrdinalOrBits(info->IsSet ? current ^ 1 : (current + 1) % count);
  }
  if (IsColorProperty(*com.metaObject(), name)) {
    return QVariant::fromValue(static_cast<TAlphaColor>(now.value<TAlphaColor>() ^ 0x00305070u));
  }
  switch (prop.metaType().id()) {
    case QMetaType::Int:
      return QVariant::fromValue(now.toInt() + 3);
    case QMetaType::UInt:
      return QVariant::fromValue(now.toUInt() + 3);
    case QMetaType::Float:
      return QVariant::fromValue(std::round(now.toFloat()) + 3.0f);
    case QMetaType::Double:
      return QVariant::fromValue(std::round(now.toDouble()) + 3.0);
    case QMetaType::QString: {
      // Structured texts (data, pictures, addresses) keep their form.
      const QString text = now.toString();
      if (text.startsWith(u'{') || text.startsWith(u'[') || text.startsWith(u'<') || text.contains(u'/')) return {};
      return text.isEmpty() ? QStringLiteral("Typed") : text + QStringLiteral(" typed");
    }
    default:
      return {};
  }
}

class KindPropertiesRoundTripTest : public PageKindsTest {
 protected:
  KindPropertiesRoundTripTest() {
    RegisterBasicKinds(FeskFactory());
    RegisterDataKinds(FeskFactory());
    RegisterWebKinds(FeskFactory());
    RegisterLayoutKinds(FeskFactory());
    RegisterMobileKinds(FeskFactory());
  }

  // A new root group on the fake editor.
  TFeskRootGroup* NewRoot() {
    root = std::make_unique<TFeskRootGroup>(nullptr, &worker);
    root->AfterConstruction();
    root->SetSize(QSizeF(1200, 1000));
    worker.rootGroup = root.get();
    worker.activeGroup = root.get();
    return root.get();
  }
  std::string Written() {
    pugi::xml_document out;
    root->PropertyToXML(out.append_child("control"));
    return RawText(out.document_element());
  }
  // The page written as text loaded into a new root group.
  void Load(const std::string& written) {
    pugi::xml_document page;
    ASSERT_TRUE(page.load_buffer(written.data(), written.size()));
    NewRoot()->CreateComItemsByXMLNode(page.document_element().child("groupChildrenDescriptors"), nullptr,
                                       QPointF(), TCreateComFromXMLZOrderMode::zmForceEqual, false);
  }
  static QMap<QString, QVariant> Values(const TFeskComponent& com) {
    QMap<QString, QVariant> values;
    for (const QMetaProperty& prop : PublishedProperties(*com.metaObject())) {
      if (!IsObjectProperty(prop)) values.insert(QString::fromLatin1(prop.name()), prop.read(&com));
    }
    return values;
  }
};

TEST_F(KindPropertiesRoundTripTest, EveryKindKeepsEveryPropertyAndItsBytesThroughTwoSaves) {
  QStringList kinds = FeskFactory().RegisteredTypeIDs();
  kinds.sort();
  // Groups and masters come from the editor's own commands. A scroll area is
  // only ever a content panel's layer, which takes its scroll flags, layout and
  // prompt from the panel rather than from what it stores: see the layers below.
  kinds.removeIf([](const QString& kind) {
    return kind.startsWith(QLatin1String("__")) || kind == QLatin1String("CanEmptyGroup") ||
           kind == QLatin1String("Master") || kind == QLatin1String("ScrollArea");
  });
  ASSERT_GT(kinds.size(), 40);
  int moved = 0;
  for (const QString& kind : kinds) {
    SCOPED_TRACE(kind.toStdString());
    TFeskComponent* com = nullptr;
    try {
      com = NewRoot()->CreateNewCom(kind, QPointF(40, 40), false, QString());
    } catch (const Exception&) {
      continue;  // a kind of the other platform, which this project refuses
    }
    ASSERT_NE(com, nullptr);
    for (const QMetaProperty& prop : PublishedProperties(*com->metaObject())) {
      if (!prop.isWritable() || IsObjectProperty(prop)) continue;
      const QVariant value = OffDefault(*com, prop);
      if (!value.isValid()) continue;
      prop.write(com, value);
      ++moved;
    }
    const QMap<QString, QVariant> held = Values(*com);
    const std::string first = Written();

    Load(first);
    ASSERT_EQ(root->Items().size(), 1);
    const TFeskComponent& again = *root->Items().constFirst();
    const QMap<QString, QVariant> read = Values(again);
    for (auto it = held.cbegin(); it != held.cend(); ++it) {
      const QByteArray name = it.key().toLatin1();
      if (IsNotStored(again, name)) continue;
      EXPECT_EQ(read.value(it.key()), it.value()) << it.key().toStdString();
    }
    if (const auto* panel = qobject_cast<const TFeskContentPanel*>(&again)) {
      ASSERT_FALSE(panel->Items().isEmpty());
      for (TFeskComponent* item : panel->Items()) {
        const auto* layer = qobject_cast<const TFeskScrollArea*>(item);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->CanHoriScroll(), panel->CanHoriScroll());
        EXPECT_EQ(layer->CanVertScroll(), panel->CanVertScroll());
        EXPECT_EQ(layer->ShowScrollBars(), panel->ShowScrollBars());
        EXPECT_EQ(layer->ContentLayout(), panel->ContentLayout());
        EXPECT_EQ(layer->IsShow(), panel->IsShow());
      }
    }
    EXPECT_EQ(Written(), first) << "the second save changes the page";
  }
  EXPECT_GT(moved, kinds.size() * 3);
}

}  // namespace
}  // namespace tavlo::test
