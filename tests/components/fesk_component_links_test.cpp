/*
 * Checks how components work out the events one can raise on another, keep their page links and
 * interactive entries, and store external URLs. Event queries are driven by two small subclasses:
 * one adds an obligatory event as a source, the other narrows what it accepts as a target. The
 * remaining tests build plain components with the fixture's Make, change them through their public
 * calls and compare the resulting state. Because the two subclasses carry Q_OBJECT and are defined
 * in a source file, its moc output has to be included at the end.
 */
#include <QDir>
#include <QUrl>

#include "component_test_support.h"
#include "components/base/external_url.h"
#include "foundation/errors.h"
#include "support/test_environment.h"

namespace tavlo {

// A source kind with an obligatory event of its own.
class MustEventKind : public TFeskComponent {
  Q_OBJECT

 public:
  using TFeskComponent::TFeskComponent;
  // The base class fills the list first, so atChange comes last, and the tests compare event
  // order. IsMust is what lets the event through to a target that does not list it.
  void GetSourceEvents(TEventRecoList& AList) override {
    TFeskComponent::GetSourceEvents(AList);
    auto reco = std::make_unique<TEventReco>();
    reco->EventType = QStringLiteral("atChange");
    reco->EventCaption = QStringLiteral("OnChange");
    reco->IsMust = true;
    AList.Add(std::move(reco));
  }
};

// A target kind that accepts only clicks.
class ClickOnlyKind : public TFeskComponent {
  Q_OBJECT

 public:
  using TFeskComponent::TFeskComponent;
  // Collects this component's own source events in a local list and passes on only the atClick
  // record. That record is copied because the local list goes away on return while AList lives on.
  // The base version is not called, as it could bring in events other than the click.
  void GetTargetEvents(TEventRecoList& AList) override {
    TEventRecoList all;
    GetSourceEvents(all);
    for (int i = 0; i < all.Count(); ++i) {
      if (all.Items(i)->EventType == QLatin1String("atClick")) {
        AList.Add(std::make_unique<TEventReco>(*all.Items(i)));
      }
    }
  }
};

namespace test {
namespace {

using ComponentLinks = ComponentTest;

TEST_F(ComponentLinks, SourceEventsFollowThePlatform) {
  struct Case {
    TFeskPlatform platform;
    QStringList events;
  };
  // The touch platforms offer atLongPress where web and desktop offer atRightClick and
  // atDoubleClick. QStringList equality also compares order, so atClick must come first in each
  // row, which the later Items(0) checks rely on.
  for (const Case& c : {Case{TFeskPlatform::MtMobile, {"atClick", "atLongPress", "atLoad"}},
                        Case{TFeskPlatform::MtPad, {"atClick", "atLongPress", "atLoad"}},
                        Case{TFeskPlatform::MtWeb, {"atClick", "atRightClick", "atDoubleClick", "atLoad"}},
                        Case{TFeskPlatform::MtDesktop,
                             {"atClick", "atRightClick", "atDoubleClick", "atLoad"}}}) {
    auto com = Make(QStringLiteral("Button"), c.platform);
    TEventRecoList events;
    // With a null target nothing narrows the list, so the source's full set for the platform is
    // expected.
    com->QueryInteractiveEventsSupported(events, nullptr);
    EXPECT_EQ(events.EventTypes(), c.events) << EnumToName(c.platform).toStdString();
    EXPECT_EQ(events.Items(0)->EventCaption, "OnClick");
    EXPECT_EQ(events.Items(0)->EventCategory, TEventCategory::ecBasic);
  }
}

TEST_F(ComponentLinks, TargetKeepsTheEventsItAcceptsAndTheObligatoryOnes) {
  auto source = Make<MustEventKind>(QStringLiteral("Button"));
  auto target = Make<ClickOnlyKind>(QStringLiteral("Button"));
  TEventRecoList events;
  events.Add(std::make_unique<TEventReco>());  // a stale record is dropped first
  source->QueryInteractiveEventsSupported(events, target.get());
  // Of the source's five events the target accepts just atClick; atChange stays because it is
  // obligatory, and the other three drop out.
  EXPECT_EQ(events.EventTypes(), (QStringList{"atClick", "atChange"}));
  // A plain target takes every event of the source.
  auto plain = Make(QStringLiteral("Button"));
  // The same list is passed again while still holding two records. Getting five rather than seven
  // shows that the query replaces the contents instead of appending.
  source->QueryInteractiveEventsSupported(events, plain.get());
  EXPECT_EQ(events.EventTypes(),
            (QStringList{"atClick", "atRightClick", "atDoubleClick", "atLoad", "atChange"}));
}

// A new component already has link 0, so the two added links become 1 (page Q) and 2 (page P).
// Clearing resets a link's page and area but leaves the link in the list, so the indexes still
// hold afterwards.
TEST_F(ComponentLinks, EmptyLinkClearsOnlyLinksToThatPage) {
  auto com = Make(QStringLiteral("Button"));
  com->Links()->Items(0)->SetTargetPageID(QStringLiteral("P"));
  TFeskLinkArea area;
  area.Coords = QRectF(5, 5, 20, 10);
  com->AddLink(QStringLiteral("Q"), &area);
  com->AddLink(QStringLiteral("P"), &area);
  // An empty page ID must not act as a wildcard: link 0 still points to P after this call.
  com->EmptyLink(QString());
  EXPECT_EQ(com->Links()->Items(0)->TargetPageID(), "P");
  com->EmptyLink(QStringLiteral("P"));
  EXPECT_TRUE(com->Links()->Items(0)->TargetPageID().isEmpty());
  EXPECT_TRUE(com->Links()->Items(2)->TargetPageID().isEmpty());
  EXPECT_EQ(com->Links()->Items(2)->Area().Coords, QRectF());
  EXPECT_EQ(com->Links()->Items(1)->TargetPageID(), "Q");
  EXPECT_EQ(com->Links()->Items(1)->Area().Coords, QRectF(5, 5, 20, 10));
}

TEST_F(ComponentLinks, FlagSquareSitsInTheAreasBottomRightCorner) {
  auto com = Make(QStringLiteral("Button"));
  TFeskLinkArea area;
  area.Coords = QRectF(QPointF(0, 0), QPointF(100, 40));
  const __TFeskLink* link = com->AddLink(QStringLiteral("P"), &area);
  // The square is 16 by 16, measured back from the corner (100, 40): 100 - 16 = 84 and 40 - 16 =
  // 24.
  EXPECT_EQ(TFeskComponent::GetLinkFlagRect(link), QRectF(QPointF(84, 24), QPointF(100, 40)));
  // The point (50, 20) is inside the area but outside the flag square, so the area itself has to
  // answer the hit.
  EXPECT_EQ(com->GetPageLinkByPoint(QPointF(50, 20)), link);
}

TEST_F(ComponentLinks, ClearInteractiveDatasLeavesOneEntryOverTheLocalRectangle) {
  auto com = Make(QStringLiteral("Button"));
  com->SetSize(QSizeF(80, 30));
  com->AddEntry(nullptr);
  com->AddEntry(nullptr);
  // One entry exists from the start, and the two added ones make three.
  ASSERT_EQ(com->InteractiveEntries()->GetCount(), 3);
  com->ClearInteractiveDatas();
  ASSERT_EQ(com->InteractiveEntries()->GetCount(), 1);
  // The remaining entry covers the component in its own coordinates: origin (0, 0) and the size 80
  // by 30 set above.
  EXPECT_EQ(com->InteractiveEntries()->Items(0)->Area().Coords, QRectF(0, 0, 80, 30));
}

TEST_F(ComponentLinks, AddInteractiveCmdCopiesTheTargetsSupportedCommand) {
  auto source = Make(QStringLiteral("Button"));
  auto target = Make(QStringLiteral("Shape"));
  // A fixed ID lets the target be looked up and removed by name further down.
  target->ResetID(QStringLiteral("T1"));
  TInteractiveEntry* entry = source->InteractiveEntries()->Items(0);
  const QString cmdName = target->InteractiveCmdsSupported()->Items(0)->CmdName;
  const TInteractiveRecord rec =
      source->AddInteractiveCmd(entry, QStringLiteral("atClick"), true, cmdName, target.get());
  EXPECT_EQ(rec.EntryIndex, 0);
  ASSERT_NE(rec.Target, nullptr);
  ASSERT_NE(rec.Command, nullptr);
  EXPECT_EQ(rec.Target->TargetID, "T1");
  EXPECT_EQ(rec.Target->TargetCom(), target.get());
  EXPECT_FALSE(rec.Target->IsAutoRecovery);
  EXPECT_EQ(rec.Command->CmdName, cmdName);
  EXPECT_TRUE(rec.Command->IsChecked);
  // The parameters must come along with the command, not just its name.
  EXPECT_EQ(rec.Command->Params().Count(),
            target->InteractiveCmdsSupported()->Items(0)->Params().Count());
  EXPECT_EQ(rec.Target->Commands().Count(), 1);
  EXPECT_FALSE(source->HasTerminteCmd(target.get()));

  // The checks that read through rec.Target come before this call, because the entry no longer
  // holds that target afterwards.
  source->RemoveInteractiveTargetByID(QStringLiteral("T1"));
  EXPECT_EQ(entry->FindTarget(QStringLiteral("atClick"), QStringLiteral("T1")), nullptr);

  // Each pair leaves out one of the two required pointers, and both are refused with the same
  // message.
  for (auto [e, t] : {std::pair<TInteractiveEntry*, TFeskComponent*>{nullptr, target.get()},
                      std::pair<TInteractiveEntry*, TFeskComponent*>{entry, nullptr}}) {
    try {
      source->AddInteractiveCmd(e, QStringLiteral("atClick"), false, cmdName, t);
      // ADD_FAILURE records the failure without throwing, so the loop still goes on to the second
      // pair.
      ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), "A entry parameter must be assigned.");
    }
  }
}

TEST_F(ComponentLinks, TargetThatRefusesToBeATargetSaysSo) {
  auto source = Make(QStringLiteral("Button"));
  auto target = Make(QStringLiteral("Shape"));
  TInteractiveEntry* entry = source->InteractiveEntries()->Items(0);
  // An empty string means the target is allowed; otherwise the result is the reason for refusal.
  EXPECT_TRUE(source->QueryCanSetAsInteractiveTarget(entry, "atClick", "x", target.get()).isEmpty());
  target->SetIsSupportSetAsTarget(false);
  EXPECT_EQ(source->QueryCanSetAsInteractiveTarget(entry, "atClick", "x", target.get()),
            "Cannot set interaction for the component.");
}

TEST_F(ComponentLinks, ExternalURLIsNormalised) {
  const QString folder = MakeTempFolder(QStringLiteral("url"));
  // The space in the name matters: QUrl::toString() shows it decoded, so the stored text has a
  // space and not %20.
  const QString file = folder + QStringLiteral("/page one.html");
  WriteFileBytes(file, "x");
  QString backslashed = file;
  backslashed.replace(QLatin1Char('/'), QLatin1Char('\\'));
  struct Case {
    QString text;
    QString stored;
  };
  for (const Case& c : {Case{QString(), QString()},
                        Case{file, QUrl::fromLocalFile(file).toString()},
                        Case{folder, QUrl::fromLocalFile(folder).toString()},
                        Case{"file:///C:\\docs\\a.png", "file:///C:/docs/a.png"},
                        Case{"https://example.org/a?b=1#part", "https://example.org/a?b=1#part"},
                        Case{backslashed, QUrl::fromLocalFile(file).toString()},
                        Case{"a b%zz", "http://a b%zz"}}) {
    EXPECT_EQ(NormaliseExternalURL(c.text), c.stored) << c.text.toStdString();
  }
  // Expected values above come from the same QUrl call, so this pins the prefix independently.
  EXPECT_TRUE(QUrl::fromLocalFile(file).toString().startsWith("file:///"));
  auto com = Make(QStringLiteral("Button"));
  com->SetExternalURL(QStringLiteral("file:///C:\\x"));
  EXPECT_EQ(com->ExternalURL(), "file:///C:/x");
}

// What a component wrote is what it reads back: a project opened and saved
// ten times keeps the URL as it was first stored.
TEST_F(ComponentLinks, StoredExternalURLReadsBackUnchanged) {
  struct Case {
    QString typed;
    QString stored;
  };
  for (const Case& c : {Case{"a b%zz", "http://a b%zz"},
                        Case{"50%", "http://50%"},
                        Case{"a|b", "http://a|b"},
                        Case{"http://example.org/a b", "http://example.org/a b"},
                        Case{"https://example.org/x|y", "https://example.org/x|y"},
                        Case{"https://example.org/a%20b#top", "https://example.org/a b#top"},
                        Case{"a%20b", "a%20b"},
                        Case{"https://example.org/a?b=1#part", "https://example.org/a?b=1#part"}}) {
    auto com = Make(QStringLiteral("Button"));
    com->SetExternalURL(c.typed);
    EXPECT_EQ(com->ExternalURL(), c.stored) << c.typed.toStdString();
    // Each round reads from what the previous round wrote, so even a small change per save would
    // build up and show. The node is copied into a separate document, so the reader does not work
    // on the writer's tree.
    for (int round = 0; round < 10; ++round) {
      pugi::xml_document doc;
      doc.append_copy(com->GetXmlNode());
      auto back = Make(QStringLiteral("Button"));
      back->SetXmlNode(doc.first_child());
      com = std::move(back);
    }
    EXPECT_EQ(com->ExternalURL(), c.stored) << c.typed.toStdString();
    // Normalising a stored value again must give the same value, or a second pass would alter it.
    EXPECT_EQ(NormaliseExternalURL(c.stored), c.stored) << c.typed.toStdString();
  }
}

TEST_F(ComponentLinks, LinkContentReplacesTheLinksAndTellsTheEditor) {
  auto source = Make(QStringLiteral("Button"));
  source->Links()->Items(0)->SetTargetPageID(QStringLiteral("P"));
  source->Links()->Items(0)->Area().Coords = QRectF(0, 0, 10, 10);
  const QString text = source->GetComponentPropValue(QStringLiteral("LinkContent")).toString();
  auto com = Make(QStringLiteral("Button"));
  com->SetComponentPropValue(QStringLiteral("LinkContent"), text);
  // The new component had a link of its own before the assignment, so a count of one means the old
  // link was replaced, not added to.
  ASSERT_EQ(com->Links()->Count(), 1);
  EXPECT_EQ(com->Links()->Items(0)->TargetPageID(), "P");
  EXPECT_TRUE(worker.calls.contains("NotifyPropertiesChange:LinkContent"));
}

}  // namespace
}  // namespace test
}  // namespace tavlo

#include "fesk_component_links_test.moc"
