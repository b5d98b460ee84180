/*
 * Pins down how a single component behaves on its own: what construction sets up, what the setters
 * change, and how properties are read and written by name. Two helper kinds derive from
 * TFeskComponent, one to publish extra properties and one to record the construction steps. The
 * tests act on a component and then look at its getters, at the calls the worker recorded, at the
 * log lines, or at listeners registered on it. The helper kinds carry Q_OBJECT inside a source
 * file, so the generated meta-object code has to be included at the end.
 */
#include <QGraphicsDropShadowEffect>
#include <QRegularExpression>

#include "component_test_support.h"
#include "core/component_state.h"
#include "core/dispatcher_messages.h"
#include "foundation/errors.h"

namespace tavlo {

// A kind that publishes its colour, with its size lock.
class ColorKind : public TFeskComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color")
  Q_PROPERTY(quint32 Color READ GetColor WRITE SetColor)
  Q_PROPERTY(bool SizeLocked READ SizeLocked WRITE SetSizeLocked)
  Q_PROPERTY(QObject* Helper READ Helper)

 public:
  using TFeskComponent::TFeskComponent;
  // An object value of a kind the by-name access does not know.
  QObject* Helper() { return &helper; }
  // Held by value, so the pointer that Helper() hands out is valid as long as the component lives
  // and must not be deleted by the caller.
  QObject helper;
  // Whether the editor knew the value came by name while the setter ran.
  bool setByName = false;
  // The flag is sampled before the base setter runs, while a write by name is still in progress;
  // afterwards it is already cleared. Without a page worker there is nothing to ask and setByName
  // keeps its value.
  void SetColor(TAlphaColor Value) override {
    if (PageWorker() != nullptr) setByName = PageWorker()->GetIsValueFromInspector();
    TFeskComponent::SetColor(Value);
  }
};

// A kind that counts the overridable construction steps it sees.
class CountingKind : public TFeskComponent {
  Q_OBJECT

 public:
  using TFeskComponent::TFeskComponent;
  // Names of the overridden steps in the order they were called; a step that runs twice would
  // appear twice.
  QStringList steps;
  // Returns a fixed text instead of asking the base, so the test can recognise it later as the
  // caption.
  QString GetDisplayName() override {
    steps << QStringLiteral("GetDisplayName");
    return QStringLiteral("Counted");
  }
  void doAfterLinkAdded(__TFeskLink* ALink) override {
    steps << QStringLiteral("doAfterLinkAdded");
    TFeskComponent::doAfterLinkAdded(ALink);
  }
  void InitInteractiveCmdsSupported() override {
    steps << QStringLiteral("InitInteractiveCmdsSupported");
    TFeskComponent::InitInteractiveCmdsSupported();
  }
  void LoadModelDefaults() override {
    steps << QStringLiteral("LoadModelDefaults");
    TFeskComponent::LoadModelDefaults();
  }
  // The recorded name depends on the creation flag: "late" would mean the flag had been cleared
  // before this last step. One comparison of the list thus checks both the order and the flag.
  void doAfterConstruction() override {
    steps << (IsCreateRuning() ? QStringLiteral("doAfterConstruction") : QStringLiteral("late"));
  }
};

namespace test {
namespace {

using ComponentConstruction = ComponentTest;

// The error comes from the constructor itself, so no object exists afterwards. FAIL() is reached
// only if construction succeeds.
TEST_F(ComponentConstruction, EmptyTypeIDRaisesBeforeAnythingIsMade) {
  try {
    TFeskComponent com(nullptr, QString(), &worker, -1);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Com type ID error. ");
  }
}

// Virtual calls made inside a base constructor do not reach the derived class, so the overridable
// steps belong to AfterConstruction(). The list is therefore still empty after the constructor and
// filled after the second call, and the creation flag is true between the two.
TEST_F(ComponentConstruction, CreationRoutineRunsTheOverridableStepsInOrder) {
  CountingKind com(nullptr, QStringLiteral("Button"), &worker, -1);
  EXPECT_TRUE(com.steps.isEmpty());
  EXPECT_TRUE(com.IsCreateRuning());
  com.AfterConstruction();
  EXPECT_EQ(com.steps, (QStringList{"GetDisplayName", "doAfterLinkAdded", "InitInteractiveCmdsSupported",
                                    "LoadModelDefaults", "doAfterConstruction"}));
  EXPECT_FALSE(com.IsCreateRuning());
  // The caption comes from the overridden GetDisplayName(), which shows that the override is the
  // one consulted during creation.
  EXPECT_EQ(com.Caption(), "Counted");
}

TEST_F(ComponentConstruction, NewComponentHasItsDefaults) {
  auto com = Make(QStringLiteral("Button"));
  EXPECT_EQ(com->ID(), kRootGroupID);  // no parent group: the root's identity
  EXPECT_EQ(com->TypeID(), "Button");
  ASSERT_NE(com->Model(), nullptr);
  EXPECT_EQ(com->Caption(), com->GetDisplayName());
  EXPECT_FALSE(com->Caption().isEmpty());
  EXPECT_EQ(com->Color(), 0xFFFFFFFFu);
  EXPECT_EQ(com->BorderColor(), 0xFF666666u);
  EXPECT_EQ(com->MinSize(), QSizeF(4, 4));
  EXPECT_TRUE(com->SizeModes().Contains(TDirection::SmHori));
  EXPECT_TRUE(com->SizeModes().Contains(TDirection::SmVert));
  EXPECT_EQ(com->Status(), TFeskComStatus2::MsEnabled);
  EXPECT_TRUE(com->IsShow());
  EXPECT_TRUE(com->IsShowInParent());
  EXPECT_TRUE(com->BorderVisible());
  EXPECT_TRUE(com->CanMove());
  EXPECT_FALSE(com->IsCommentCom());
  EXPECT_EQ(com->MeasuredW(), 100);  // the catalogue's web width of a button
  EXPECT_EQ(com->MeasuredH(), 24);
  // Each row holds the value, lower limit, upper limit and step of one range. Alpha runs from 0 to
  // 1 here, while its by-name form Alpha100 runs from 0 to 100.
  const struct {
    TRange* range;
    float value, min, max, step;
  } ranges[] = {{com->Alpha(), 1, 0, 1, 0.1f},          {com->Rotation(), 0, -360, 360, 1},
                {com->GetLinkAniDuration(), 500, 0, 1000000, 100},
                {com->LinkAniAutoDelay(), 0, 0, 1000000, 100},
                {com->VScrollProgress(), 0, 0, 100, 10}, {com->HScrollProgress(), 0, 0, 100, 10},
                {com->ShadowOffset(), 3, 0, 10, 1},     {com->ShadowAngle(), 45, 0, 360, 45},
                {com->ShadowBlur(), 0.5f, 0, 1, 0.1f}};
  for (const auto& r : ranges) {
    EXPECT_FLOAT_EQ(r.range->Value, r.value);
    EXPECT_FLOAT_EQ(r.range->Min, r.min);
    EXPECT_FLOAT_EQ(r.range->Max, r.max);
    EXPECT_FLOAT_EQ(r.range->Frequency, r.step);
  }
  EXPECT_EQ(com->ShadowColor(), 0xFF000000u);
  EXPECT_FALSE(com->UseShadowEffect());
  // No effect object exists until the shadow is first switched on, so callers must expect null
  // here.
  EXPECT_EQ(com->ShadowEffect(), nullptr);
}

// A new control does not start at its measured size: this button is 60 by 60, although its
// measured size is 100 by 24. The default link and entry areas cover the local rectangle, and the
// link starts without a target page.
TEST_F(ComponentConstruction, OneLinkOneEntryAndTwoStatesOverTheLocalRectangle) {
  auto com = Make(QStringLiteral("Button"));
  ASSERT_EQ(com->Links()->Count(), 1);
  ASSERT_EQ(com->InteractiveEntries()->GetCount(), 1);
  EXPECT_TRUE(com->Links()->Items(0)->TargetPageID().isEmpty());
  EXPECT_EQ(com->Links()->Items(0)->LinkType, TFeskLinkType::ltPageLink);
  EXPECT_EQ(com->Size(), QSizeF(60, 60));  // the platform's size of a new control
  EXPECT_EQ(com->Links()->Items(0)->Area().Coords, com->LocalRect());
  EXPECT_EQ(com->InteractiveEntries()->Items(0)->Area().Coords, com->LocalRect());
  ASSERT_EQ(com->StatesSupported().size(), 2u);
  EXPECT_EQ(com->StatesSupported()[0].StateType, "state_mouseOver");
  EXPECT_EQ(com->StatesSupported()[0].Caption, "Mouse over");
  EXPECT_EQ(com->StatesSupported()[1].StateType, "state_mouseDown");
  EXPECT_EQ(com->StatesSupported()[1].Caption, "Mouse down");
  EXPECT_EQ(com->States()->Count(), 0);
  // The commands are held by pointer in a list that is itself reached by pointer, hence the two
  // dereferences. The number is checked, not the names.
  QStringList commands;
  for (const auto& c : *com->InteractiveCmdsSupported()) commands << c->CmdName;
  EXPECT_EQ(commands.size(), 6);
}

// Desktop and blank pages share one set of sizes, mobile and pad pages another. The web differs
// from the desktop in the check box (19 against 16) and the text size (14 against 12). Radio
// buttons follow the check box height, and the two bar heights are the same on all five platforms.
TEST_F(ComponentConstruction, DefaultSizesFollowThePagePlatform) {
  struct Case {
    TFeskPlatform platform;
    float checkBox, button, input, item;
    int textSize;
  };
  for (const Case& c : {Case{TFeskPlatform::MtWeb, 19, 28, 24, 25, 14},
                        Case{TFeskPlatform::MtDesktop, 16, 28, 24, 25, 12},
                        Case{TFeskPlatform::MtMobile, 36, 48, 39, 48, 14},
                        Case{TFeskPlatform::MtPad, 36, 48, 39, 48, 14},
                        Case{TFeskPlatform::MtBlank, 16, 28, 24, 25, 12}}) {
    auto com = Make(QStringLiteral("Button"), c.platform);
    const QString name = EnumToName(c.platform);
    EXPECT_EQ(com->GetDefaultCheckBoxHeight(), c.checkBox) << name.toStdString();
    EXPECT_EQ(com->GetDefaultRadioButtonHeight(), c.checkBox) << name.toStdString();
    EXPECT_EQ(com->GetDefaultButtonHeight(), c.button) << name.toStdString();
    EXPECT_EQ(com->GetDefaultInputHeight(), c.input) << name.toStdString();
    EXPECT_EQ(com->GetDefaultItemHeight(), c.item) << name.toStdString();
    EXPECT_EQ(com->GetDefaultTextSize(), c.textSize) << name.toStdString();
    EXPECT_EQ(com->GetDefaultBarHeight(), 48);
    EXPECT_EQ(com->GetDefaultIconBarHeight(), 56);
  }
}

// A type unknown to the catalogue still gives a usable component: Model() is null, the caption
// empty and the measured width 0. Code that reads Model() must therefore allow for null. The link
// and entry exist all the same and take the whole rectangle once their default area is updated.
TEST_F(ComponentConstruction, TypeWithoutModelFallsBackToThePlainRectangle) {
  auto com = Make(QStringLiteral("NoSuchKind"));
  EXPECT_EQ(com->Model(), nullptr);
  EXPECT_TRUE(com->Caption().isEmpty());
  EXPECT_EQ(com->MeasuredW(), 0);
  com->SetSize(QSizeF(50, 30));
  com->UpdateDefaultLinkArea();
  EXPECT_EQ(com->Links()->Items(0)->Area().Coords, QRectF(0, 0, 50, 30));
  EXPECT_EQ(com->InteractiveEntries()->Items(0)->Area().Coords, QRectF(0, 0, 50, 30));
}

// Setters.

using ComponentSetters = ComponentTest;

// A side below the minimum is refused, not raised to it: with a minimum of 4 by 4, a width of 3
// leaves 40 in place, while exactly 4 is accepted. With a minimum of 0 by 4 the check is off for
// both sides, so even a height of 1 passes.
TEST_F(ComponentSetters, MinimumSizeRefusesSmallerSidesOnlyWhenBothAreSet) {
  auto com = Make(QStringLiteral("Button"));
  com->SetSize(QSizeF(40, 40));
  com->SetWidth(3);
  com->SetHeight(2);
  EXPECT_EQ(com->Size(), QSizeF(40, 40));
  com->SetWidth(4);
  EXPECT_EQ(com->Width(), 4);
  com->SetMinSize(QSizeF(0, 4));
  com->SetWidth(3);
  com->SetHeight(1);
  EXPECT_EQ(com->Size(), QSizeF(3, 1));
}

// Records the property-change messages the component dispatches.
class MessageLog : public QObject {
 public:
  // The listener is registered for one message type, which is what makes the unchecked cast in
  // Received() valid. Registering it for another type would break that cast.
  explicit MessageLog(TFeskDispatcherControl& control) {
    control.AddFreeNotify(this, [](TControl*) {});
    control.AddEventListener<TFeskComPropertyChangeMessage>(MessageEvent(this, &MessageLog::Received));
  }
  // A truth value becomes lower-case text through QVariant, so a lock is recorded as
  // "Locked=true". Reading by name gives "True" instead.
  void Received(TFeskCustomMessage* message) {
    const auto* m = static_cast<TFeskComPropertyChangeMessage*>(message);
    lines << m->PropName() + QLatin1Char('=') + m->PropValue().toString();
  }
  QStringList lines;
};

// The modes are narrowed to SmHori first, so the unlock shows that the earlier set comes back and
// not the default of both directions. The log is attached before SetSizeModes() and still holds
// just the two lock messages, so changing the modes sends none.
TEST_F(ComponentSetters, SizeLockEmptiesAndRestoresTheSizeModes) {
  auto com = Make(QStringLiteral("Button"));
  MessageLog messages(*com);
  com->SetSizeModes(TComSizeModes{TDirection::SmHori});
  com->SetSizeLocked(true);
  EXPECT_TRUE(com->SizeModes().IsEmpty());
  com->SetSizeLocked(true);  // no change: no message
  com->SetSizeLocked(false);
  EXPECT_EQ(com->SizeModes(), TComSizeModes{TDirection::SmHori});
  EXPECT_EQ(messages.lines, (QStringList{"SizeLocked=true", "SizeLocked=false"}));
  // Not while auto-size is on.
  com->SetIsAutoSize(true);
  // With auto-size on, a lock followed by an unlock leaves the set empty instead of bringing
  // SmHori back.
  com->SetSizeLocked(true);
  com->SetSizeLocked(false);
  EXPECT_TRUE(com->SizeModes().IsEmpty());
  // The panel follows: unlocked enables auto-size, width and height.
  EXPECT_TRUE(worker.calls.contains("EnabledPropertiesInInspector:IsAutoSize,true"));
  EXPECT_TRUE(worker.calls.contains("EnabledPropertiesInInspector:Width,false"));
  // The base does not publish "SizeLocked": the panel is not told it changed.
  EXPECT_EQ(worker.CountOf("NotifyPropertiesChange"), 0);
}

// Differs from the base in one point that matters here: ColorKind declares SizeLocked as a
// Q_PROPERTY. The same setter call then reaches the worker once.
TEST_F(ComponentSetters, KindThatPublishesSizeLockedTellsTheEditor) {
  auto com = Make<ColorKind>(QStringLiteral("Shape"));
  com->SetSizeLocked(true);
  EXPECT_EQ(worker.CountOf("NotifyPropertiesChange"), 1);
}

// The whole range is scaled, not just the value: 50 in 0 to 100 with step 10 is kept as 0.5 in 0
// to 1 with step 0.1. GetAlpha100() multiplies back, and the item's own opacity follows the stored
// value.
TEST_F(ComponentSetters, Alpha100IsAHundredfoldViewOfTheOpacity) {
  auto com = Make(QStringLiteral("Button"));
  TRange half(50, 0, 100, 10);
  com->SetAlpha100(&half);
  EXPECT_FLOAT_EQ(com->Alpha()->Value, 0.5f);
  EXPECT_FLOAT_EQ(com->Alpha()->Min, 0);
  EXPECT_FLOAT_EQ(com->Alpha()->Max, 1);
  EXPECT_FLOAT_EQ(com->Alpha()->Frequency, 0.1f);
  EXPECT_DOUBLE_EQ(com->opacity(), 0.5);
  const TRange* back = com->GetAlpha100();
  EXPECT_FLOAT_EQ(back->Value, 50);
  EXPECT_FLOAT_EQ(back->Min, 0);
  EXPECT_FLOAT_EQ(back->Max, 100);
  EXPECT_FLOAT_EQ(back->Frequency, 10);
}

// Distance and direction turn into an offset: 3 at 45 degrees gives 3 / sqrt(2), about 2.12, on
// both axes. Positive y points down in the scene, so the shadow falls to the lower right.
TEST_F(ComponentSetters, ShadowAppliesItsParametersToTheEffect) {
  auto com = Make(QStringLiteral("Button"));
  com->SetUseShadowEffect(true);
  ASSERT_NE(com->ShadowEffect(), nullptr);
  EXPECT_EQ(com->graphicsEffect(), com->ShadowEffect());
  EXPECT_TRUE(com->ShadowEffect()->isEnabled());
  const TShadowParams& p = com->ShadowParams();
  EXPECT_FLOAT_EQ(p.Direction, 45);
  EXPECT_FLOAT_EQ(p.Opacity, 0.5f);
  EXPECT_FLOAT_EQ(p.Distance, 3);
  EXPECT_FLOAT_EQ(p.Softness, 0.3f);
  EXPECT_EQ(p.Color, 0xFF000000u);
  // 45 degrees down and to the right, half-transparent black.
  EXPECT_NEAR(com->ShadowEffect()->offset().x(), 3 / std::sqrt(2.0), 1e-6);
  EXPECT_NEAR(com->ShadowEffect()->offset().y(), 3 / std::sqrt(2.0), 1e-6);
  // The wide tolerance leaves room for an alpha kept in 8 bits, where a half becomes 127/255 or
  // 128/255, about 0.498 or 0.502.
  EXPECT_NEAR(com->ShadowEffect()->color().alphaF(), 0.5, 0.01);

  const TRange distance(6, 0, 10, 1);
  // While the shadow is on, a changed parameter reaches the live effect at once, with no need to
  // switch it off and on.
  com->SetShadowOffset(&distance);
  com->SetShadowColor(0xFFFF0000u);
  EXPECT_FLOAT_EQ(com->ShadowParams().Distance, 6);
  EXPECT_EQ(com->ShadowEffect()->color().red(), 255);
  // Switching the shadow off disables the effect but keeps the object, so the pointer taken here
  // may still be read afterwards.
  QGraphicsDropShadowEffect* effect = com->ShadowEffect();
  com->SetUseShadowEffect(false);
  EXPECT_EQ(com->ShadowEffect(), effect);
  EXPECT_FALSE(effect->isEnabled());
}

// One change travels along two routes: directly to the callbacks added with
// AddPropertyChangeNotify(), and as a message to the dispatcher's listeners. Both must hear it
// exactly once.
TEST_F(ComponentSetters, LockTellsListenersAndDispatches) {
  auto com = Make(QStringLiteral("Button"));
  MessageLog messages(*com);
  QStringList heard;
  struct Listener {
    QStringList* heard;
    void Changed(TFeskComponent*, const QString& name, const QVariant& value) {
      *heard << name + QLatin1Char('=') + value.toString();
    }
  } listener{&heard};
  com->AddPropertyChangeNotify(PropertyChangeEvent(&listener, &Listener::Changed));
  com->SetIsLocked(true, false);
  EXPECT_TRUE(com->Locked());
  EXPECT_EQ(heard, QStringList{"Locked=true"});
  EXPECT_EQ(messages.lines, QStringList{"Locked=true"});
}

// Suspensions are counted: after two of them the first resume leaves one open, and the second
// brings drawing back. Callers must pair the calls.
TEST_F(ComponentSetters, DrawingResumesOnlyWhenTheLastSuspensionEnds) {
  auto com = Make(QStringLiteral("Button"));
  com->SuspendDrawing();
  com->SuspendDrawing();
  com->ResumeDrawing();
  EXPECT_FALSE(com->IsDrawingEnabled());
  com->ResumeDrawing();
  EXPECT_TRUE(com->IsDrawingEnabled());
}

// By name.

using ComponentByName = ComponentTest;

// Values come back in the form an editor would show: a range as its number, an enumeration as its
// name, and a truth value as the text "True", not as a bool. The empty log confirms that none of
// these reads took the error path.
TEST_F(ComponentByName, ReadsPublishedValuesAsTheirPlainForms) {
  auto com = Make(QStringLiteral("Button"));
  EXPECT_EQ(com->GetComponentPropValue(QStringLiteral("Alpha100")).toInt(), 100);
  const QVariant isShow = com->GetComponentPropValue(QStringLiteral("IsShow"));
  EXPECT_EQ(isShow.metaType().id(), QMetaType::QString);
  EXPECT_EQ(isShow.toString(), "True");
  EXPECT_EQ(com->GetComponentPropValue(QStringLiteral("LinkEvent")).toString(), "AtClick");
  EXPECT_EQ(com->GetComponentPropValue(QStringLiteral("LinkAniDuration")).toInt(), 500);
  EXPECT_EQ(com->GetComponentPropValue(QStringLiteral("Caption")).toString(), com->Caption());
  EXPECT_TRUE(log->lines.isEmpty());
}

// The same plain forms are accepted for writing, so the text "False" or an enumeration name is
// converted before the setter runs. LinkAniDuration ends up in the component's links, which is
// where the test looks for it.
TEST_F(ComponentByName, WritesRunTheSetters) {
  auto com = Make(QStringLiteral("Button"));
  com->SetComponentPropValue(QStringLiteral("Alpha100"), 50);
  EXPECT_DOUBLE_EQ(com->opacity(), 0.5);
  EXPECT_FLOAT_EQ(com->Alpha()->Value, 0.5f);
  com->SetComponentPropValue(QStringLiteral("LinkEvent"), QStringLiteral("AtDoubleClick"));
  EXPECT_EQ(com->GetLinkEvent(), TPageLinkEventType::AtDoubleClick);
  com->SetComponentPropValue(QStringLiteral("IsShow"), QStringLiteral("False"));
  EXPECT_FALSE(com->IsShow());
  EXPECT_FALSE(com->IsShowInParent());
  com->SetComponentPropValue(QStringLiteral("LinkAniDuration"), 1250);
  EXPECT_EQ(com->Links()->AnimateDuration(), 1250);
  // The marker for a by-name write must not outlast the write, or later direct changes would look
  // as if they came by name.
  EXPECT_FALSE(worker.isValueFromInspector);
}

// 4294901760 is 0xFFFF0000, too large for a signed 32-bit number, so it travels as qint64. Reading
// must give the same positive number back; a signed 32-bit path would return -65536.
TEST_F(ComponentByName, ColourPropertyTakesTheLow32BitsOfAnUnsignedNumber) {
  auto com = Make<ColorKind>(QStringLiteral("Shape"));
  com->SetComponentPropValue(QStringLiteral("Color"), QVariant(qint64(4294901760)));
  EXPECT_EQ(com->GetColor(), 0xFFFF0000u);
  EXPECT_TRUE(com->setByName);
  EXPECT_FALSE(worker.isValueFromInspector);  // cleared afterwards
  EXPECT_EQ(com->GetComponentPropValue(QStringLiteral("Color")).toLongLong(), 4294901760LL);
}

// The base has C++ accessors for SizeLocked and Color but does not publish them, so by name they
// act like a property that does not exist. A read gives an invalid QVariant, and a write changes
// nothing and leaves no trace in log or worker.
TEST_F(ComponentByName, PublicAndUnknownNamesAreUnreachableAndSilent) {
  auto com = Make(QStringLiteral("Button"));
  for (const char* name : {"SizeLocked", "Color", "NoSuchProperty"}) {
    EXPECT_FALSE(com->GetComponentPropValue(QString::fromLatin1(name)).isValid()) << name;
    com->SetComponentPropValue(QString::fromLatin1(name), true);
  }
  EXPECT_FALSE(com->SizeLocked());
  EXPECT_EQ(com->Color(), 0xFFFFFFFFu);
  EXPECT_TRUE(log->lines.isEmpty());
  EXPECT_EQ(worker.CountOf("NotifyPropertiesChange"), 0);
}

// Unlike an unknown name, a published property whose object value has no plain form leaves a log
// line with type and name. The caller still gets just an invalid QVariant and no exception.
TEST_F(ComponentByName, UnreadableObjectValueIsLoggedAndUnassigned) {
  auto com = Make<ColorKind>(QStringLiteral("Shape"));
  EXPECT_FALSE(com->GetComponentPropValue(QStringLiteral("Helper")).isValid());
  EXPECT_EQ(log->lines, QStringList{"GetComponentPropValue error: TypeID = Shape PropName = Helper"});
}

// The conversion fails before a new value is taken, so AtClick stays. The by-name marker must be
// cleared on this failing path as well.
TEST_F(ComponentByName, UnconvertibleWriteKeepsTheValue) {
  auto com = Make(QStringLiteral("Button"));
  com->SetComponentPropValue(QStringLiteral("LinkEvent"), QStringLiteral("NoSuchEvent"));
  EXPECT_EQ(com->GetLinkEvent(), TPageLinkEventType::AtClick);
  EXPECT_FALSE(worker.isValueFromInspector);
}

// The second registration of first is ignored and does not move it: the list stays first, second.
// Calling from the end then gives second, first. Had the repeat moved first to the end, the order
// would be reversed.
TEST_F(ComponentByName, ListenerRegisteredTwiceIsCalledOnceLastRegisteredFirst) {
  auto com = Make(QStringLiteral("Button"));
  QStringList calls;
  struct Listener {
    QStringList* calls;
    QString name;
    void Changed(TFeskComponent*, const QString& prop, const QVariant&) { *calls << name + ":" + prop; }
  } first{&calls, "first"}, second{&calls, "second"};
  com->AddPropertyChangeNotify(PropertyChangeEvent(&first, &Listener::Changed));
  com->AddPropertyChangeNotify(PropertyChangeEvent(&second, &Listener::Changed));
  com->AddPropertyChangeNotify(PropertyChangeEvent(&first, &Listener::Changed));
  com->NotifyPropertyChange(QStringLiteral("Caption"), QStringLiteral("x"));
  EXPECT_EQ(calls, (QStringList{"second:Caption", "first:Caption"}));
  calls.clear();
  // Removal works with a newly built event, so events are matched by object and method and the
  // caller need not keep the original.
  com->RemovePropertyChangeNotify(PropertyChangeEvent(&second, &Listener::Changed));
  com->NotifyPropertyChange(QStringLiteral("Caption"), QStringLiteral("x"));
  EXPECT_EQ(calls, QStringList{"first:Caption"});
}

// PropChangedProc() takes the new value before the old one, while the callback receives the old
// value first; mixing them up would swap undo and result. The callback gets the plain number 40,
// but listeners get the address of the range object for Alpha100.
TEST_F(ComponentByName, PanelChangeReportGivesObjectPropertiesAsTheirAddress) {
  auto com = Make(QStringLiteral("Button"));
  QVariantList heard;
  struct Listener {
    QVariantList* heard;
    void Changed(TFeskComponent*, const QString&, const QVariant& value) { *heard << value; }
  } listener{&heard};
  com->AddPropertyChangeNotify(PropertyChangeEvent(&listener, &Listener::Changed));
  QStringList reported;
  com->SetOnPropChanged([&](TFeskComponent*, const QString& name, const QVariant& undo, TFeskComState*,
                            const QVariant& value) {
    reported << name + ":" + undo.toString() + "->" + value.toString();
  });
  com->PropChangedProc(QStringLiteral("Caption"), QStringLiteral("new"), QStringLiteral("old"), nullptr);
  com->PropChangedProc(QStringLiteral("Alpha100"), 40, 100, nullptr);
  EXPECT_EQ(reported, (QStringList{"Caption:old->new", "Alpha100:100->40"}));
  ASSERT_EQ(heard.size(), 2);
  EXPECT_EQ(heard[0].toString(), "new");
  EXPECT_EQ(heard[1].toLongLong(), reinterpret_cast<qint64>(com->GetAlpha100()));
}

}  // namespace
}  // namespace test
}  // namespace tavlo

#include "fesk_component_test.moc"
