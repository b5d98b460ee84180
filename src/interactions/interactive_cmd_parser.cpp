/*
 * Common ground for turning an interactive command into animations on a target component.
 * ParseCommand clears the callbacks of the previous run and passes the animation list to
 * doParseCommand. The parameter readers take a value from the command first and then from a shared
 * set of defaults, and CreateFloatAnis uses them to build one animation per property. Values
 * needed to undo a command are kept outside the parser: property values on the component, recovery
 * records on the command.
 */
#include "interactions/interactive_cmd_parser.h"

#include <QEasingCurve>
#include <QMetaProperty>
#include <map>

#include "components/base/fesk_component.h"
#include "core/float_ani.h"
#include "core/interaction_model.h"
#include "foundation/errors.h"

namespace tavlo {

namespace {

// A row is used in two steps: ComName to Path, then Path to Published. "Alpha" becomes "Opacity"
// and then "opacity", the name the animation is given.
struct TAniPath {
  const char* ComName;
  const char* Path;
  const char* Published;
};

// The component's names, the animation paths and what each path writes.
constexpr TAniPath kAniPaths[] = {
    {"X", "Position.X", "X"},
    {"Y", "Position.Y", "Y"},
    {"ScaleX", "Scale.X", "ScaleX"},
    {"ScaleY", "Scale.Y", "ScaleY"},
    {"Alpha", "Opacity", "opacity"},
};

// An eased run there and back in one animation of twice the length.
template <QEasingCurve::Type T>
qreal ThereAndBack(qreal progress) {
  // QEasingCurve takes a plain function pointer, which cannot carry the curve type along. The type
  // is therefore a template argument, and each type keeps its own static curve.
  static const QEasingCurve curve(T);
  // Progress 0.25 and 0.75 both read the curve at 0.5, and progress 1 reads it at 0. The end value
  // is reached halfway and the run finishes back at the start value.
  return curve.valueForProgress(progress < 0.5 ? progress * 2 : (1 - progress) * 2);
}

QEasingCurve::EasingFunction ThereAndBackOf(QEasingCurve::Type type) {
  switch (type) {
    case QEasingCurve::InCirc: return &ThereAndBack<QEasingCurve::InCirc>;
    case QEasingCurve::OutCirc: return &ThereAndBack<QEasingCurve::OutCirc>;
    case QEasingCurve::InBack: return &ThereAndBack<QEasingCurve::InBack>;
    case QEasingCurve::OutBack: return &ThereAndBack<QEasingCurve::OutBack>;
    case QEasingCurve::InElastic: return &ThereAndBack<QEasingCurve::InElastic>;
    case QEasingCurve::OutElastic: return &ThereAndBack<QEasingCurve::OutElastic>;
    case QEasingCurve::InBounce: return &ThereAndBack<QEasingCurve::InBounce>;
    case QEasingCurve::OutBounce: return &ThereAndBack<QEasingCurve::OutBounce>;
    // A type without a case above runs there and back linearly, so a new easing type needs its own
    // line here.
    default: return &ThereAndBack<QEasingCurve::Linear>;
  }
}

// Each command's default set, built once by the model's builders.
const TInteractiveCommandList& DefaultCommands() {
  // Created on the first call and constant afterwards. NumParam falls back on these values when a
  // command has no readable number of its own; a "Hover" without "Value" reads as 2.
  static const TInteractiveCommandList list = [] {
    TInteractiveCommandList l;
    l.InitVisibilityCmd();
    l.InitMoveCmd();
    l.InitResizeCmd();
    l.InitScaleCmd();
    l.InitRotateCmd();
    l.InitSetColorCmd(0);
    l.InitSetTextColorCmd(0);
    l.InitSetTextCmd(QString());
    for (const char* name : {"Terminate", "Popup State Change", "Hover", "Switch Stack Panel", "Scroll Position"}) {
      l.doCreateCommandInit(QString::fromLatin1(name));
    }
    const QString none;
    l.AssignParam(QStringLiteral("Popup State Change"), QStringLiteral("Value"), none, 2);
    l.AssignParam(QStringLiteral("Hover"), QStringLiteral("Value"), none, 2);
    l.AssignParam(QStringLiteral("Switch Stack Panel"), QStringLiteral("SelecedIndex"), none, 0);
    l.AssignParam(QStringLiteral("Switch Stack Panel"), QStringLiteral("AniInterpolation"), none, 0);
    l.AssignParam(QStringLiteral("Scroll Position"), QStringLiteral("ScrollTo"), none, 0);
    return l;
  }();
  return list;
}

// The number may be used only when the answer is true, since a failed conversion can overwrite it.
// " 1.5 " gives 1.5, while "1,5", "True" and an empty text fail.
bool ToNumber(const QVariant& value, double& number) {
  if (!value.isValid() || value.isNull()) return false;
  if (value.typeId() == QMetaType::QString) {
    // Text values are read in the invariant form.
    bool ok = false;
    number = value.toString().trimmed().toDouble(&ok);
    return ok;
  }
  if (value.typeId() == QMetaType::Bool) {
    number = value.toBool() ? 1 : 0;
    return true;
  }
  bool ok = false;
  number = value.toDouble(&ok);
  return ok;
}

}  // namespace

// Ignores case. A name outside the table comes back unchanged, so callers can pass any property
// name.
QString ConvertComPropNameToAniPropName(const QString& AName) {
  for (const TAniPath& path : kAniPaths) {
    if (AName.compare(QLatin1String(path.ComName), Qt::CaseInsensitive) == 0) return QLatin1String(path.Path);
  }
  return AName;
}

// A path outside the table is taken to be the property name itself.
QByteArray AniPathToPublishedProperty(const QString& APath) {
  for (const TAniPath& path : kAniPaths) {
    if (APath.compare(QLatin1String(path.Path), Qt::CaseInsensitive) == 0) return path.Published;
  }
  return APath.toLatin1();
}

// An unknown command or parameter gives an invalid value, which ToNumber rejects.
QVariant DefaultCommandParam(const QString& ACmdName, const QString& AParamName) {
  const TInteractiveCommand* command = DefaultCommands().FindByName(ACmdName);
  if (command == nullptr) return {};
  const TInteractiveCommandParam* param = command->Params().Find(AParamName);
  return param != nullptr ? param->Value : QVariant();
}

TFeskInteractiveCmdParser::~TFeskInteractiveCmdParser() = default;

// The callbacks are cleared before the null check, so a parser that is used again never keeps
// those of an earlier command, even when it has no command or target now.
void TFeskInteractiveCmdParser::ParseCommand(TFloatAniList& AAniItems) {
  FDirectProc = nullptr;
  FAniBeginProc = nullptr;
  FAniEndProc = nullptr;
  if (FCommand == nullptr || FTargetCom == nullptr) return;
  doParseCommand(AAniItems);
}

// False only when the command's own AniInterpolation reads as zero, such as 0, "0" or a boolean
// false. A missing or unreadable value counts as needing animation, and the shared defaults are
// not consulted.
bool TFeskInteractiveCmdParser::IsNeedAniWork() const {
  if (FCommand == nullptr) return true;
  const QVariant value = FCommand->GetValue(QStringLiteral("AniInterpolation"));
  double number = 0;
  return !ToNumber(value, number) || number != 0;
}

// Keeps the first value seen for each property. If X is recorded at 10 and recorded again after
// moving to 50, the stored value stays 10.
void TFeskInteractiveCmdParser::RecordRestoreValues(TFeskComponent* ACom, const QStringList& APropNames) {
  if (ACom == nullptr) return;
  std::vector<TPropNameValue>& recorded = ACom->InteractivePropDictionary();
  // Once the component is flagged as executed, its old records are dropped and a new round starts
  // from the present values.
  if (ACom->InteractionHasExecuted()) {
    ACom->SetInteractionHasExecuted(false);
    recorded.clear();
  }
  for (const QString& name : APropNames) {
    const bool known = std::any_of(recorded.begin(), recorded.end(),
                                   [&](const TPropNameValue& item) { return item.PropName == name; });
    if (!known) recorded.push_back({name, ACom->GetComponentPropValue(name)});
  }
}

void TFeskInteractiveCmdParser::CreateFloatAnis(TFloatAniList& AAniItems, const QStringList& APropNames,
                                                const QList<double>& ATargetValues,
                                                const QList<double>& AStartValues) {
  // Checked before anything is created, so a mismatch leaves AAniItems unchanged. AStartValues may
  // be shorter than the names.
  if (ATargetValues.size() != APropNames.size()) throw Exception(QStringLiteral("Invalid Params!"));
  const bool fromCurrent = BoolParam(QStringLiteral("ValueFromCurrent"));
  const int duration = qMax(0, IntParam(QStringLiteral("AniDuration")));
  const bool autoReverse = BoolParam(QStringLiteral("AniAutoReverse"));
  const bool loop = BoolParam(QStringLiteral("AniLoop"));
  const QEasingCurve::Type easing =
      TransInterpolation2Fmx(static_cast<TAniInterpolationType>(IntParam(QStringLiteral("AniInterpolation"))),
                             BoolParam(QStringLiteral("AniInterpolationTypeOut")));
  TFeskComponent* target = FTargetCom;
  for (int i = 0; i < APropNames.size(); ++i) {
    auto* ani = new TFeskFloatAni(target);
    // The list holds guarded pointers, so an entry turns null if its animation is deleted
    // elsewhere.
    AAniItems << QPointer<TFeskFloatAni>(ani);
    const QByteArray property = AniPathToPublishedProperty(ConvertComPropNameToAniPropName(APropNames[i]));
    ani->setTargetObject(target);
    ani->setPropertyName(property);
    // Values of the property's own type, so that they interpolate as it does.
    const QMetaType type = target->property(property.constData()).metaType();
    auto typed = [&](double value) {
      QVariant v(value);
      // A property the target does not have gives an invalid type, and the value then stays a
      // double.
      if (type.isValid()) v.convert(type);
      return v;
    };
    // Without a start value, Qt begins from the value the property has when the animation starts.
    if (!fromCurrent && i < AStartValues.size()) ani->setStartValue(typed(AStartValues[i]));
    ani->setEndValue(typed(ATargetValues[i]));
    if (autoReverse) {
      // AniDuration is the time for one direction: 300 becomes 600, half out and half back.
      ani->setDuration(duration * 2);
      QEasingCurve curve;
      curve.setCustomType(ThereAndBackOf(easing));
      ani->setEasingCurve(curve);
    } else {
      ani->setDuration(duration);
      ani->setEasingCurve(easing);
    }
    // Qt reads -1 as endless. The way back is part of the curve, so one loop already covers both
    // directions.
    ani->setLoopCount(loop ? -1 : 1);
  }
}

// Tries the command's value, then the default for that command name, then 0.
double TFeskInteractiveCmdParser::NumParam(const QString& AName) const {
  double number = 0;
  if (FCommand != nullptr && ToNumber(FCommand->GetValue(AName), number)) return number;
  if (FCommand != nullptr && ToNumber(DefaultCommandParam(FCommand->CmdName, AName), number)) return number;
  return 0;
}

// Halves are rounded away from zero: 2.5 gives 3 and -2.5 gives -3.
int TFeskInteractiveCmdParser::IntParam(const QString& AName) const {
  return static_cast<int>(std::lround(NumParam(AName)));
}

// The words are tested first because ToNumber fails on them, and NumParam would then answer with
// the default. A text such as "1" still goes on to NumParam.
bool TFeskInteractiveCmdParser::BoolParam(const QString& AName) const {
  if (FCommand != nullptr) {
    const QVariant value = FCommand->GetValue(AName);
    if (value.typeId() == QMetaType::QString) {
      const QString text = value.toString().trimmed();
      if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
      if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    }
  }
  return NumParam(AName) != 0;
}

QVariant TFeskInteractiveCmdParser::Rec(const QString& AKey) const {
  return FCommand != nullptr ? FCommand->GetRecoveryValue(AKey) : QVariant();
}

// A missing or unreadable record also gives 0; use Rec where that has to be told apart from a
// stored zero.
double TFeskInteractiveCmdParser::RecNum(const QString& AKey) const {
  double number = 0;
  return ToNumber(Rec(AKey), number) ? number : 0;
}

// Replaces the whole set of records in the given order; nothing from an earlier call remains.
void TFeskInteractiveCmdParser::SetRecords(const QList<std::pair<QString, QVariant>>& AValues) {
  if (FCommand == nullptr) return;
  FCommand->RecoveryValueArray.clear();
  for (const auto& [key, value] : AValues) FCommand->RecoveryValueArray.append({key, value});
}

}  // namespace tavlo
