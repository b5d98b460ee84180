/*
 * Tests pop-up panels, hover panels, alert windows, pop-up menus and sliding drawers, each made of
 * a small component with a background and a content. Setting the current command value makes a
 * panel generate interaction commands aimed at these two parts, and the tests read them back as
 * text through Generated. Other tests cover the stored values, the new content's place, the
 * properties enabled per platform, and where a pop-up appears on screen. The last ones check that
 * window hooks and generated commands are gone after deletion or preview. The fake worker carries
 * platform, preview state and recorded calls, so its settings must be made before the step that
 * reads them.
 */
#include "components/containers/popup_panels.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <functional>

#include "app/modal_recorder.h"
#include "components/containers/panel_kinds.h"
#include "components/containers/scroll_view.h"
#include "core/interaction_model.h"
#include "core/range.h"
#include "core/stored_values.h"
#include "document/page_document.h"
#include "foundation/errors.h"
#include "toolkit/form_ui_manager.h"
#include "page_kinds_test_support.h"

namespace tavlo::test {
namespace {

class PopupPanelsTest : public PageKindsTest {
 protected:
  // The root group and the worker get the same size; the content places expected later are worked
  // out from 1024 by 768 unless a test sets another size.
  PopupPanelsTest() {
    root->SetSize(QSizeF(1024, 768));
    worker.contentSize = QSize(1024, 768);
  }

  template <typename T = TFeskPopupPanelBase>
  T* New(const QString& typeID, TFeskPlatform platform = TFeskPlatform::MtWeb) {
    // The platform is set before the creation because it affects the result: a drawer, for
    // example, can't be created on a web page. It stays in force for later calls.
    worker.platform = platform;
    return qobject_cast<T*>(root->CreateNewCom(typeID, QPointF(10, 10), false, QString()));
  }
  TFeskComList Load(const QString& controls) {
    TFeskComList created;
    root->CreateComItemsByXMLStr(QStringLiteral("<controls>") + controls + QStringLiteral("</controls>"), &created,
                                 QPointF(), TCreateComFromXMLZOrderMode::zmForceEqual, false);
    return created;
  }
  static std::string Written(TFeskComponent* com) { return RawText(com->GetXmlNode()); }
  // The last enabling the panel was told for the property: "true", "false" or "".
  QString EnabledOf(const QString& name) const {
    // The comma at the end of the prefix keeps AniType from also matching the calls for
    // AniType_Mobile.
    const QString prefix = QStringLiteral("EnabledPropertiesInInspector:") + name + QLatin1Char(',');
    QString last;
    for (const QString& call : worker.calls)
      if (call.startsWith(prefix)) last = call.mid(prefix.size());
    return last;
  }
  // The commands of the first entry aimed at ATarget under "atFire", each as
  // name{param=value,...} over the parameters asked for.
  static QStringList Generated(TFeskPopupPanelBase* panel, TFeskComponent* target, const QStringList& params) {
    QStringList out;
    TInteractiveTarget* t = panel->InteractiveEntries()->Items(0)->FindTarget(QStringLiteral("atFire"), target->ID());
    // No target means that nothing was generated for this component, which gives an empty list.
    if (t == nullptr) return out;
    for (int i = 0; i < t->Commands().Count(); ++i) {
      TInteractiveCommand* cmd = t->Commands().Items(i);
      QStringList values;
      for (const QString& p : params) {
        // A parameter the command doesn't have is left out, so one list of names serves commands
        // of different kinds. A command with none of them prints as empty braces.
        if (!cmd->Params().HasParam(p)) continue;
        const QVariant v = cmd->GetValue(p);
        // Numbers of every stored width print alike; Booleans as words.
        values << p + QLatin1Char('=') + (v.typeId() == QMetaType::Bool ? v.toString() : QString::number(v.toDouble()));
      }
      out << cmd->CmdName + QLatin1Char('{') + values.join(u',') + QLatin1Char('}');
    }
    return out;
  }
  static std::string J(const QStringList& list) { return list.join(QStringLiteral(" | ")).toStdString(); }
  static TInteractiveExecuteMode ModeOf(TFeskPopupPanelBase* panel, TFeskComponent* target) {
    // Unlike Generated, this needs the target to exist, so commands must have been generated for
    // the component first.
    return panel->InteractiveEntries()->Items(0)->FindTarget(QStringLiteral("atFire"), target->ID())->ExecMode;
  }
};

// Runs on the phone platform because the list includes the sliding drawer, which a web page
// refuses.
TEST_F(PopupPanelsTest, EachKindWritesReadsAndWritesTheSameBytes) {
  for (const char* type : {"PopupPanel", "HoverPanel", "AlertWindow", "PopupMenu", "SlidingDrawer"}) {
    auto* panel = New(QString::fromLatin1(type), TFeskPlatform::MtMobile);
    ASSERT_NE(panel, nullptr) << type;
    ASSERT_TRUE(panel->HasPopupParts()) << type;
    const std::string first = Written(panel);
    const TFeskComList loaded = Load(QString::fromStdString(first));
    ASSERT_EQ(loaded.size(), 1) << type;
    auto* again = qobject_cast<TFeskPopupPanelBase*>(loaded.first());
    ASSERT_NE(again, nullptr) << type;
    // The background and content have to come back as children from the XML, not only the panel's
    // own values.
    EXPECT_TRUE(again->HasPopupParts()) << type;
    EXPECT_EQ(Written(again), first) << type;
    // Equal texts alone wouldn't show that the content was recreated as the same class.
    EXPECT_EQ(again->Content()->metaObject()->className(), panel->Content()->metaObject()->className()) << type;
  }
}

// The same eleven values are written by a new hover panel and left out by a new pop-up panel, so
// the defaults they are compared with depend on the kind.
TEST_F(PopupPanelsTest, StoredValuesFollowTheDefaultTable) {
  const char* const eleven[] = {"isBackgroundFade", "aniType_Mobile",     "aniType",        "closeByClickMode",
                                "isShowBackground", "delayBeforePopup",   "aniDuration",    "positionPolicy",
                                "positionMargin",   "positionScreenMode", "positionComMode"};
  pugi::xml_node hover = New(QStringLiteral("HoverPanel"))->GetXmlNode();
  for (const char* name : eleven) EXPECT_TRUE(hover.child(name)) << name;
  EXPECT_STREQ(hover.child("closeByClickMode").child_value(), "cmClickOutSizeArea");

  // A pop-up panel at its defaults writes none of them.
  pugi::xml_node panel = New(QStringLiteral("PopupPanel"))->GetXmlNode();
  for (const char* name : eleven) EXPECT_FALSE(panel.child(name)) << name;

  auto* drawer = New<TFeskSlidingDrawer>(QStringLiteral("SlidingDrawer"), TFeskPlatform::MtMobile);
  drawer->SetDrawerSlideDirection(TDrawerSlideDirecton::sdRight);
  // A direction other than the default has to be written, under the enumerator's own name.
  EXPECT_STREQ(drawer->GetXmlNode().child("drawerSlideDirection").child_value(), "sdRight");
}

// Two stored names are unknown and fall back to the first enumerator, while the valid pcLeft
// beside them is still read.
TEST_F(PopupPanelsTest, UnknownNamesReadAsTheFirstValue) {
  auto* panel = qobject_cast<TFeskPopupPanelBase*>(
      Load(QStringLiteral(R"(<control controlID="p" controlTypeID="HoverPanel" x="0" y="0" w="46" h="46" zOrder="0">)"
                          R"(<aniType_Mobile>aniBogus</aniType_Mobile><closeByClickMode>cmBogus</closeByClickMode>)"
                          R"(<positionComMode>pcLeft</positionComMode></control>)"))
          .first());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->AniType_Mobile(), TPopupPanelAniType_Mobile::aniNone);
  EXPECT_EQ(panel->CloseByClickMode(), TPopupPanelCloseByClickMode::cmNone);
  EXPECT_EQ(panel->PositionComMode(), TPopupPositoinComMode::pcLeft);
  // Without its children it answers nothing and places nothing.
  EXPECT_FALSE(panel->HasPopupParts());
  // Without background and content the value isn't taken over, so reading it back gives a null
  // variant.
  panel->SetCurrentCmdParamValue(0);
  EXPECT_TRUE(panel->CurrentCmdParamValue().isNull());
}

TEST_F(PopupPanelsTest, NewPopupsMakeTheirContent) {
  {
    auto* panel = New(QStringLiteral("PopupPanel"));
    TFeskComponent* content = panel->Content();
    EXPECT_EQ(content->TypeID(), QStringLiteral("PopupPanelContent"));
    // Centred in the root: (1024 - 300) / 2 = 362 and (768 - 200) / 2 = 284.
    EXPECT_EQ(QRectF(content->Position(), content->Size()), QRectF(362, 284, 300, 200));
    // The alpha byte is 0, so the white content is fully transparent.
    EXPECT_EQ(content->Color(), 0x00FFFFFFu);
    EXPECT_TRUE(content->Locked());
    // The background covers the whole root, while the panel itself stays a 46 by 46 marker.
    EXPECT_EQ(panel->Background()->Size(), QSizeF(1024, 768));
    EXPECT_EQ(panel->Size(), QSizeF(46, 46));
  }
  {
    // The root is resized before the panel is created, because the content is placed during
    // creation.
    root->SetSize(QSizeF(375, 667));
    log->lines.clear();
    auto* alert = New(QStringLiteral("AlertWindow"), TFeskPlatform::MtMobile);
    TFeskComponent* content = alert->Content();
    // Centred again, with halves dropped: (375 - 250) / 2 = 62.5 becomes 62 and (667 - 162) / 2 =
    // 252.5 becomes 252.
    EXPECT_EQ(QRectF(content->Position(), content->Size()), QRectF(62, 252, 250, 162));
    // No "Alert" kind yet: the content stays empty and the log says why.
    EXPECT_TRUE(qobject_cast<TFeskGroup*>(content)->Items().isEmpty());
    // Exactly one line, so the log was cleared just before the creation.
    EXPECT_EQ(log->lines.filter(QStringLiteral("Alert")).size(), 1);
  }
  {
    root->SetSize(QSizeF(1024, 768));
    log->lines.clear();
    auto* menu = New(QStringLiteral("PopupMenu"));
    TFeskComponent* content = menu->Content();
    // A menu's content starts at the top right corner: 1024 - 300 = 724.
    EXPECT_EQ(QRectF(content->Position(), content->Size()), QRectF(724, 0, 300, 200));
    EXPECT_EQ(log->lines.filter(QStringLiteral("Menu")).size(), 1);
    EXPECT_EQ(menu->CloseByClickMode(), TPopupPanelCloseByClickMode::cmClickAllArea);
  }
  {
    root->SetSize(QSizeF(375, 667));
    auto* drawer = New(QStringLiteral("SlidingDrawer"), TFeskPlatform::MtMobile);
    EXPECT_EQ(drawer->Content()->TypeID(), QStringLiteral("Panel"));
    // The drawer's content is a plain Panel, 300 wide and as high as the root.
    EXPECT_EQ(drawer->Content()->Size(), QSizeF(300, 667));
  }
}

// The refusal comes as an exception whose text is compared exactly, and the count afterwards shows
// that no half-made drawer stays in the root.
TEST_F(PopupPanelsTest, ADrawerOnAWebPageIsRefusedAndNothingIsDropped) {
  const auto before = root->Items().size();
  worker.platform = TFeskPlatform::MtWeb;
  try {
    root->CreateNewCom(QStringLiteral("SlidingDrawer"), QPointF(10, 10), false, QString());
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Can not a create slidingDrawer in this project.");
  }
  EXPECT_EQ(root->Items().size(), before);
}

TEST_F(PopupPanelsTest, ScreenFixOnABlankProjectAlertsEverySecondTimeAndNeverChanges) {
  auto* panel = New(QStringLiteral("PopupPanel"), TFeskPlatform::MtBlank);
  // Records the alerts that would otherwise wait for someone to close them.
  ModalRecorder modals;
  QStringList shownAfter;
  for (int attempt = 0; attempt < 3; ++attempt) {
    panel->SetPositionPolicy(TPopupPanelPositionPolicy::ppScreenFix);
    // The refused value is not taken over on any attempt, whether an alert appears or not.
    EXPECT_EQ(panel->PositionPolicy(), TPopupPanelPositionPolicy::ppFree) << attempt;
    shownAfter << QString::number(modals.shown.size());
  }
  // The number of alerts after each attempt: the first shows one, the second is silent, the third
  // shows another.
  EXPECT_EQ(shownAfter, (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2")}));
  EXPECT_TRUE(modals.shown.first().contains(QStringLiteral("This option is unavailable for current project.")));
  // The inspector is told about the property although it didn't change, so that it can show the
  // kept value again.
  EXPECT_TRUE(worker.calls.contains(QStringLiteral("NotifyPropertiesChange:PositionPolicy")));

  // Read from a page, the value stays without an alert; one log line.
  log->lines.clear();
  auto* loaded = qobject_cast<TFeskPopupPanelBase*>(
      Load(QStringLiteral(R"(<control controlID="q" controlTypeID="HoverPanel" x="0" y="0" w="46" h="46" zOrder="0">)"
                          R"(<positionPolicy>ppScreenFix</positionPolicy></control>)"))
          .first());
  EXPECT_EQ(loaded->PositionPolicy(), TPopupPanelPositionPolicy::ppScreenFix);
  // Still the two alerts from before, so loading didn't add one although the project can't use the
  // value.
  EXPECT_EQ(modals.shown.size(), 2);
  EXPECT_EQ(log->lines.filter(QStringLiteral("ppScreenFix")).size(), 1);
}

// Free placement enables the animation type that fits the platform, plus duration and delay. The
// two fixed placements turn these off and enable the margin with either the screen mode or the
// component mode.
TEST_F(PopupPanelsTest, PropertiesAreEnabledByPlatformAndPositionMode) {
  struct Case {
    TFeskPlatform platform;
    TPopupPanelPositionPolicy policy;
    const char* aniType;
    const char* aniTypeMobile;
    const char* margin;
    const char* screenMode;
    const char* comMode;
    const char* duration;
  };
  using P = TPopupPanelPositionPolicy;
  const Case cases[] = {
      {TFeskPlatform::MtWeb, P::ppFree, "true", "false", "false", "false", "false", "true"},
      {TFeskPlatform::MtWeb, P::ppScreenFix, "false", "false", "true", "true", "false", "false"},
      {TFeskPlatform::MtMobile, P::ppFree, "false", "true", "false", "false", "false", "true"},
      {TFeskPlatform::MtPad, P::ppSourceCom, "false", "false", "true", "false", "true", "false"},
  };
  for (const Case& c : cases) {
    auto* panel = New(QStringLiteral("PopupPanel"), c.platform);
    // Creating the panel may already have reported these properties; clearing leaves only what
    // SetPositionPolicy causes.
    worker.calls.clear();
    panel->SetPositionPolicy(c.policy);
    const QString label = EnumToStored(c.policy) + QLatin1Char('/') + EnumToStored(c.platform);
    EXPECT_EQ(EnabledOf(QStringLiteral("AniType")), QLatin1String(c.aniType)) << label.toStdString();
    EXPECT_EQ(EnabledOf(QStringLiteral("AniType_Mobile")), QLatin1String(c.aniTypeMobile)) << label.toStdString();
    EXPECT_EQ(EnabledOf(QStringLiteral("PositionMargin")), QLatin1String(c.margin)) << label.toStdString();
    EXPECT_EQ(EnabledOf(QStringLiteral("PositionScreenMode")), QLatin1String(c.screenMode)) << label.toStdString();
    EXPECT_EQ(EnabledOf(QStringLiteral("PositionComMode")), QLatin1String(c.comMode)) << label.toStdString();
    EXPECT_EQ(EnabledOf(QStringLiteral("AniDuration")), QLatin1String(c.duration)) << label.toStdString();
    // Shares the duration column, because delay and duration are enabled and disabled together in
    // these cases.
    EXPECT_EQ(EnabledOf(QStringLiteral("DelayBeforePopup")), QLatin1String(c.duration)) << label.toStdString();
  }
  auto* drawer = New(QStringLiteral("SlidingDrawer"), TFeskPlatform::MtMobile);
  worker.calls.clear();
  // A drawer hides its placement and animation properties instead of just disabling them. Of the
  // two flags recorded after each name, only the second differs for PositionComMode.
  drawer->UpdatePropsEnabled();
  for (const char* name : {"PositionPolicy", "PositionMargin", "PositionScreenMode", "AniType_Mobile", "AniType"})
    EXPECT_TRUE(
        worker.calls.contains(QStringLiteral("DisplayPropertiesInInspector:%1,false,false").arg(QLatin1String(name))))
        << name;
  EXPECT_TRUE(worker.calls.contains(QStringLiteral("DisplayPropertiesInInspector:PositionComMode,false,true")));
}

TEST_F(PopupPanelsTest, TheHoverPanelOffersHoverOnlyOffPhones) {
  auto* web = New(QStringLiteral("HoverPanel"));
  // The list is filled by the call, so each panel gets a fresh one and the counts don't add up.
  TEventRecoList events;
  web->GetTargetEvents(events);
  ASSERT_EQ(events.Count(), 1);
  EXPECT_EQ(events.Items(0)->EventType, QStringLiteral("atMouseHovered"));
  auto* phone = New(QStringLiteral("HoverPanel"), TFeskPlatform::MtMobile);
  TEventRecoList none;
  phone->GetTargetEvents(none);
  EXPECT_EQ(none.Count(), 0);
  // The command it accepts.
  EXPECT_NE(phone->InteractiveCmdsSupported()->FindByName(QStringLiteral("Hover")), nullptr);
  EXPECT_EQ(phone->InteractiveCmdsSupported()->FindByName(QStringLiteral("Popup State Change")), nullptr);
  TInteractiveCommand* popup =
      New(QStringLiteral("PopupPanel"))->InteractiveCmdsSupported()->FindByName(QStringLiteral("Popup State Change"));
  ASSERT_NE(popup, nullptr);
  // The default value is 2, which toggles the pop-up, as the test for toggling shows.
  EXPECT_EQ(popup->GetValue(QStringLiteral("Value")).toInt(), 2);
  EXPECT_EQ(popup->GetValue(QStringLiteral("AniType")).toInt(), 1);
}

// Each effect is checked by the commands it generates for the content on showing. Without an
// effect or with a fade one visibility command is enough; the others put the hidden content into a
// start state, show it, and then animate it to the end state.
TEST_F(PopupPanelsTest, GeneratedCommandsPerEffect) {
  const QStringList vis{QStringLiteral("Value"), QStringLiteral("AniInterpolation"), QStringLiteral("AniDuration"),
                        QStringLiteral("Delay")};
  using A = TPopupPanelAniType_Mobile;
  struct Case {
    A effect;
    QStringList params;
    QStringList expected;
  };
  const QStringList move{QStringLiteral("MoveMode"), QStringLiteral("ToX"), QStringLiteral("ToY"),
                         QStringLiteral("ByX"),      QStringLiteral("ByY"), QStringLiteral("AniInterpolation")};
  const Case cases[] = {
      {A::aniNone, vis, {QStringLiteral("Change Visibility{Value=0,AniInterpolation=0,AniDuration=200,Delay=100}")}},
      {A::aniFade, vis, {QStringLiteral("Change Visibility{Value=0,AniInterpolation=1,AniDuration=250,Delay=100}")}},
      {A::aniZoomIn,
       {QStringLiteral("ToScaleX"), QStringLiteral("Value"), QStringLiteral("AniDuration")},
       {QStringLiteral("Scale{ToScaleX=0,AniDuration=200}"),
        QStringLiteral("Change Visibility{Value=0,AniDuration=200}"),
        QStringLiteral("Scale{ToScaleX=1,AniDuration=250}")}},
      {A::aniMoveLeft,
       move,
       {QStringLiteral("Move{MoveMode=1,ToX=375,ToY=100,ByX=200,ByY=0,AniInterpolation=0}"),
        QStringLiteral("Change Visibility{AniInterpolation=0}"),
        QStringLiteral("Move{MoveMode=0,ToX=0,ToY=0,ByX=-300,ByY=0,AniInterpolation=1}")}},
      {A::aniExpandDown,
       {QStringLiteral("ToWidth"), QStringLiteral("ToHeight")},
       {QStringLiteral("Resize{ToWidth=300,ToHeight=50}"), QStringLiteral("Change Visibility{}"),
        QStringLiteral("Resize{ToWidth=300,ToHeight=200}")}},
  };
  // The root's width is part of the expected move commands, so the size has to be set before they
  // are generated.
  root->SetSize(QSizeF(375, 667));
  for (const Case& c : cases) {
    auto* panel = New<TFeskPopupPanel>(QStringLiteral("PopupPanel"), TFeskPlatform::MtMobile);
    panel->Content()->SetPosition(QPointF(37, 100));
    // The minimum height is where the expand effect starts: the content is first resized to 300 by
    // 50, then shown, then grown to 300 by 200.
    panel->Content()->SetMinSize(QSizeF(50, 50));
    panel->SetAniType_Mobile(c.effect);
    TRange delay(100, 0, 1000, 1);
    panel->SetDelayBeforePopup(&delay);
    TRange duration(250, 0, 1000000, 100);
    panel->SetAniDuration(&duration);
    // The value 0 asks for showing. It comes last because the commands are built from the effect,
    // delay and duration set above.
    panel->SetCurrentCmdParamValue(0);
    EXPECT_EQ(J(Generated(panel, panel->Content(), c.params)), J(c.expected)) << EnumToStored(c.effect).toStdString();
    if (c.expected.size() == 3) {
      // Three steps have to run one after another; in parallel the content would be visible before
      // it reached its start state.
      EXPECT_EQ(ModeOf(panel, panel->Content()), TInteractiveExecuteMode::emSequence);
    }
    // The background shows in parallel, linear only when it fades.
    EXPECT_EQ(J(Generated(panel, panel->Background(), vis)),
              J(QStringList{QStringLiteral("Change Visibility{Value=0,AniInterpolation=0,AniDuration=200,Delay=0}")}));
    // The background doesn't take over the content's delay, duration or effect and has nothing to
    // wait for.
    EXPECT_EQ(ModeOf(panel, panel->Background()), TInteractiveExecuteMode::emParallel);
  }
  // Hiding, whatever the effect; a fading background runs linear.
  auto* panel = New(QStringLiteral("PopupPanel"), TFeskPlatform::MtMobile);
  // A fading background changes only its own command: interpolation becomes 1 while the content's
  // stays 0.
  panel->SetIsBackgroundFade(true);
  panel->SetCurrentCmdParamValue(1);
  EXPECT_EQ(J(Generated(panel, panel->Content(), vis)),
            J(QStringList{QStringLiteral("Change Visibility{Value=1,AniInterpolation=0,AniDuration=200,Delay=0}")}));
  EXPECT_EQ(J(Generated(panel, panel->Background(), vis)),
            J(QStringList{QStringLiteral("Change Visibility{Value=1,AniInterpolation=1,AniDuration=200,Delay=0}")}));
}

// Showing puts the drawer outside its edge, makes it visible and moves it in by its width: -300 +
// 300 = 0 from the left, 375 - 300 = 75 from the right. Hiding is a single move by the same width
// the other way, starting from the current place.
TEST_F(PopupPanelsTest, TheDrawerSlidesFromEitherSide) {
  root->SetSize(QSizeF(375, 667));
  const QStringList move{QStringLiteral("MoveMode"), QStringLiteral("ToX"), QStringLiteral("FromX"),
                         QStringLiteral("ByX"), QStringLiteral("ValueFromCurrent")};
  struct Case {
    TDrawerSlideDirecton side;
    int value;
    QStringList expected;
  };
  const Case cases[] = {
      {TDrawerSlideDirecton::sdLeft,
       0,
       {QStringLiteral("Move{MoveMode=1,ToX=-300,ByX=200,ValueFromCurrent=true}"),
        QStringLiteral("Change Visibility{ValueFromCurrent=true}"),
        QStringLiteral("Move{MoveMode=0,FromX=-300,ByX=300,ValueFromCurrent=false}")}},
      {TDrawerSlideDirecton::sdRight,
       0,
       {QStringLiteral("Move{MoveMode=1,ToX=375,ByX=200,ValueFromCurrent=true}"),
        QStringLiteral("Change Visibility{ValueFromCurrent=true}"),
        QStringLiteral("Move{MoveMode=0,FromX=375,ByX=-300,ValueFromCurrent=false}")}},
      {TDrawerSlideDirecton::sdLeft, 1, {QStringLiteral("Move{MoveMode=0,ByX=-300,ValueFromCurrent=true}")}},
      {TDrawerSlideDirecton::sdRight, 1, {QStringLiteral("Move{MoveMode=0,ByX=300,ValueFromCurrent=true}")}},
  };
  for (const Case& c : cases) {
    auto* drawer = New<TFeskSlidingDrawer>(QStringLiteral("SlidingDrawer"), TFeskPlatform::MtMobile);
    drawer->SetDrawerSlideDirection(c.side);
    drawer->SetCurrentCmdParamValue(c.value);
    QStringList got = Generated(drawer, drawer->Content(), move);
    // Zero start and target values are removed before comparing, so the expected texts name only
    // the coordinates each move uses. The values -300 and 375 don't match these patterns and stay.
    for (QString& s : got)
      s.replace(QStringLiteral(",ToX=0"), QString()).replace(QStringLiteral("FromX=0,"), QString());
    EXPECT_EQ(J(got), J(c.expected)) << EnumToStored(c.side).toStdString() << c.value;
  }
}

TEST_F(PopupPanelsTest, TogglesShowThenHideAndCloseHidesAgain) {
  auto* panel = New(QStringLiteral("PopupPanel"));
  const QStringList value{QStringLiteral("Value")};
  // The value 2 toggles, but the generated command holds the resulting state: 0 for showing, 1 for
  // hiding.
  panel->SetCurrentCmdParamValue(2);
  EXPECT_TRUE(panel->IsToggled());
  EXPECT_TRUE(panel->IsPopupShowing());
  EXPECT_EQ(J(Generated(panel, panel->Content(), value)), J(QStringList{QStringLiteral("Change Visibility{Value=0}")}));
  panel->SetCurrentCmdParamValue(2);
  EXPECT_FALSE(panel->IsToggled());
  EXPECT_FALSE(panel->IsPopupShowing());
  EXPECT_EQ(J(Generated(panel, panel->Content(), value)), J(QStringList{QStringLiteral("Change Visibility{Value=1}")}));
  // A plain close on a pop-up that is already hidden still generates the hiding command and
  // doesn't flip the toggle.
  panel->SetCurrentCmdParamValue(1);
  EXPECT_FALSE(panel->IsToggled());
  EXPECT_EQ(J(Generated(panel, panel->Content(), value)), J(QStringList{QStringLiteral("Change Visibility{Value=1}")}));
}

TEST_F(PopupPanelsTest, PlacementByScreenAndSource) {
  auto* panel = New(QStringLiteral("PopupPanel"));
  root->SetSize(QSizeF(375, 667));
  panel->Content()->SetSize(QSizeF(300, 200));
  // The numbers 5 and 6 fit no computed place, so they show which coordinate a mode leaves
  // untouched.
  panel->Content()->SetPosition(QPointF(5, 6));
  TRange margin(10, 0, 10000, 1);
  panel->SetPositionMargin(&margin);
  struct Case {
    TPopupPositoinScreenMode mode;
    QPointF expected;
  };
  // Centring ignores the margin: (375 - 300) / 2 = 37.5 and (667 - 200) / 2 = 233.5. Top and
  // bottom keep x = 5 and set y to the margin, 10, or to 667 - 200 - 10 = 457.
  for (const Case& c : {Case{TPopupPositoinScreenMode::psCenter, QPointF(37.5, 233.5)},
                        Case{TPopupPositoinScreenMode::psTop, QPointF(5, 10)},
                        Case{TPopupPositoinScreenMode::psBottom, QPointF(5, 457)}}) {
    panel->SetPositionScreenMode(c.mode);
    EXPECT_EQ(panel->GetScreenPopupPosition(), c.expected) << EnumToStored(c.mode).toStdString();
  }
  TFeskComponent* source = root->CreateNewCom(QStringLiteral("Panel"), QPointF(40, 50), false, QString());
  source->SetSize(QSizeF(100, 30));
  panel->SetInteractiveSourceCom(source);
  struct SourceCase {
    TPopupPositoinComMode mode;
    QPointF expected;
  };
  // The source covers (40, 50) to (140, 80). With margin 10 this gives y = 80 + 10 = 90 below, x =
  // 140 + 10 = 150 to the right, y = 50 - 200 - 10 = -160 above and x = 40 - 300 - 10 = -270 to
  // the left. The last two show that the place isn't held on the screen.
  for (const SourceCase& c : {SourceCase{TPopupPositoinComMode::pcBottom, QPointF(5, 90)},
                              SourceCase{TPopupPositoinComMode::pcRight, QPointF(150, 6)},
                              SourceCase{TPopupPositoinComMode::pcTop, QPointF(5, -160)},
                              SourceCase{TPopupPositoinComMode::pcLeft, QPointF(-270, 6)}}) {
    panel->SetPositionComMode(c.mode);
    EXPECT_EQ(panel->GetSourcePopupPosition(), c.expected) << EnumToStored(c.mode).toStdString();
  }
}

// Free placement on a phone page with a client area: the content stays on the
// screen unless its source lies in the client area; then it moves up by the
// area's recorded scroll offset, unclamped.
TEST_F(PopupPanelsTest, FreePlacementOnAPhoneKeepsTheContentOnTheScreen) {
  auto* panel = New(QStringLiteral("PopupPanel"), TFeskPlatform::MtMobile);
  root->SetSize(QSizeF(375, 667));
  // A phone's screen is the project's default page size.
  worker.pageDocument->SetDefaultPageSize(QSize(375, 667));
  TFeskComponent* content = panel->Content();
  content->SetBounds(QRectF(5, 600, 300, 200));
  // The bottom would be at 800, below the screen's 667, yet nothing is moved as long as the page
  // has no client area.
  EXPECT_EQ(panel->GetFreePopupPosition(), QPointF(5, 600)) << "without a client area";

  // The long text has to stay exactly as it is: adding this scroll view is what gives the page a
  // client area for the cases below.
  auto* area = qobject_cast<TFeskScrollView*>(root->CreateNewCom(
      QStringLiteral("ScrollView"), QPointF(0, 60), false,
      QStringLiteral("__________________________ClidArea_______________________0000000000000000000000")));
  ASSERT_NE(area, nullptr);
  ASSERT_NE(area->ContentPanelCom(), nullptr);
  // Creating a child directly in the content panel is switched on for this one call and off again
  // right after it.
  area->ContentPanelCom()->SetIsForceCreateChild(true);
  TFeskComponent* inside = area->ContentPanelCom()->CreateNewCom(QStringLiteral("Panel"), QPointF(10, 10), false, QString());
  area->ContentPanelCom()->SetIsForceCreateChild(false);
  ASSERT_NE(inside, nullptr);
  // Lies directly in the root, so it is on the same page but not in the client area.
  TFeskComponent* outside = root->CreateNewCom(QStringLiteral("Panel"), QPointF(10, 620), false, QString());
  struct Case {
    QRectF content;
    TFeskComponent* source;
    qreal scrolled;  // the client area's recorded vertical offset
    QPointF expected;
  };
  // A source outside, or none, keeps the content on screen: y is at most 667 - 200 = 467, and a
  // 700 high content, which would need -33, stops at 0. The scroll offset has no effect there. A
  // source inside skips these limits and subtracts the offset: 600 - 120 = 480 and 40 - 120 = -80.
  for (const Case& c : {Case{QRectF(5, 600, 300, 200), outside, 0, QPointF(5, 467)},
                        Case{QRectF(5, 600, 300, 200), nullptr, 0, QPointF(5, 467)},
                        Case{QRectF(5, 40, 300, 700), outside, 0, QPointF(5, 0)},
                        Case{QRectF(5, 100, 300, 200), outside, 0, QPointF(5, 100)},
                        Case{QRectF(5, 600, 300, 200), outside, 120, QPointF(5, 467)},
                        Case{QRectF(5, 600, 300, 200), inside, 0, QPointF(5, 600)},
                        Case{QRectF(5, 600, 300, 200), inside, 120, QPointF(5, 480)},
                        Case{QRectF(5, 40, 300, 200), inside, 120, QPointF(5, -80)}}) {
    content->SetBounds(c.content);
    panel->SetInteractiveSourceCom(c.source);
    // The horizontal offset of 7 is there to show that it is ignored: x stays 5 in every row.
    worker.SetClipAreaScrollValue(QPointF(7, c.scrolled));
    EXPECT_EQ(panel->GetFreePopupPosition(), c.expected)
        << c.content.y() << " " << c.content.height() << (c.source == inside ? " inside" : "") << " scrolled "
        << c.scrolled;
  }
  worker.SetClipAreaScrollValue(QPointF(0, 0));
  panel->SetInteractiveSourceCom(nullptr);
  worker.platform = TFeskPlatform::MtWeb;
  // The same bounds that a phone moves up to 467 stay at 600 here, although the client area still
  // exists.
  content->SetBounds(QRectF(5, 600, 300, 200));
  EXPECT_EQ(panel->GetFreePopupPosition(), QPointF(5, 600)) << "off phones the place is the content's own";
}

// Hooks go with their owner: a shown pop-up freed (its page left) takes its
// window hooks along, and the next press runs none of them.
TEST_F(PopupPanelsTest, AShownPopupFreedTakesItsWindowHooksAlong) {
  TFormUIManager& manager = GetRootUI().GetManager();
  // The manager isn't created by this test and may already have hooks, so the counts are compared
  // with these starting values.
  const int downs = manager.MouseDownCount();
  const int ups = manager.MouseUpCount();
  auto* panel = New(QStringLiteral("PopupPanel"));
  worker.isPreview = true;
  panel->SetIsPreview(true);
  panel->SetCurrentCmdParamValue(static_cast<int>(TCommandPopupState::psPopup));
  // The hooks are expected only after this call, which reports the end of the interaction that
  // showed the pop-up.
  panel->doAfterInteractionFinish(false);
  ASSERT_TRUE(panel->IsMouseDownHooked());
  ASSERT_EQ(manager.MouseDownCount(), downs + 1);
  ASSERT_EQ(manager.MouseUpCount(), ups + 1);
  // Deletes the panel while it is still showing, without closing it first. The pointer must not be
  // used after this.
  root->DeleteCom2(panel, false, false, false);
  EXPECT_EQ(manager.MouseDownCount(), downs);
  EXPECT_EQ(manager.MouseUpCount(), ups);
  // A hook left behind would be run here and reach into the deleted panel.
  manager.ExecHookMouseDown(Qt::LeftButton, Qt::NoModifier, 5, 5);
  manager.ExecHookMouseUp(Qt::LeftButton, Qt::NoModifier, 5, 5);
  worker.isPreview = false;
}

TEST_F(PopupPanelsTest, LeavingPreviewPutsTheContentBackAndForgetsTheGeneratedRun) {
  auto* panel = New(QStringLiteral("PopupPanel"));
  // Taken before preview starts, because this is the state that leaving preview has to bring back.
  const QRectF bounds(panel->Content()->Position(), panel->Content()->Size());
  worker.isPreview = true;
  panel->SetIsPreview(true);
  panel->SetCurrentCmdParamValue(0);
  // Stands in for a move that happened while the preview was running.
  panel->Content()->SetPosition(QPointF(1, 2));
  // The worker's flag is changed before the panel's on entering and on leaving, so both agree when
  // the panel reacts.
  worker.isPreview = false;
  panel->SetIsPreview(false);
  EXPECT_EQ(QRectF(panel->Content()->Position(), panel->Content()->Size()), bounds);
  // The target generated for the content is removed as well, so commands from one preview don't
  // carry over into the next.
  EXPECT_EQ(panel->InteractiveEntries()->Items(0)->FindTarget(QStringLiteral("atFire"), panel->Content()->ID()),
            nullptr);
  EXPECT_FALSE(panel->IsMouseDownHooked());
}

}  // namespace
}  // namespace tavlo::test
