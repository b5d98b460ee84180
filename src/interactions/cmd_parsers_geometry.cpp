// The parsers that animate how a component looks or where it stands.

#include <QPointF>
#include <QSizeF>

#include "components/base/fesk_component.h"
#include "core/interaction_model.h"
#include "interactions/cmd_parsers.h"

namespace tavlo {

namespace {

const QString kX = QStringLiteral("X");
const QString kY = QStringLiteral("Y");

// The fractions of the box at which an anchor lies.
QPointF ResizeAnchor(int ADirection) {
  // 0 to 3 are the corners and 5 to 8 the edge middles; any other value, 4 included, means the
  // centre. The resize parser counts on 0 being the top left when it leaves the position alone.
  switch (ADirection) {
    case 0: return {0, 0};
    case 1: return {1, 0};
    case 2: return {0, 1};
    case 3: return {1, 1};
    case 5: return {0, 0.5};
    case 6: return {1, 0.5};
    case 7: return {0.5, 0};
    case 8: return {0.5, 1};
    default: return {0.5, 0.5};
  }
}

// Here the corners run from 1 to 4, so the two tables cannot be swapped: 1 is the top left here
// but the top right in ResizeAnchor. 0 falls to the centre; 9 is handled by the caller.
QPointF ScaleAnchor(int ADirection) {
  switch (ADirection) {
    case 1: return {0, 0};
    case 2: return {1, 0};
    case 3: return {0, 1};
    case 4: return {1, 1};
    case 5: return {0, 0.5};
    case 6: return {1, 0.5};
    case 7: return {0.5, 0};
    case 8: return {0.5, 1};
    default: return {0.5, 0.5};
  }
}

// The position of a box of ASize whose anchor lies where the anchor of the
// box (APos, ARefSize) lies.
QPointF KeepAnchor(QPointF APos, QSizeF ARefSize, QSizeF ASize, QPointF AAnchor) {
  // The position moves by the anchor's share of the size difference. A box at x 100 shrinking from
  // 200 to 100 wide about its centre goes to 100 + 0.5 * 100 = 150, and its centre stays at 200.
  return {APos.x() + AAnchor.x() * (ARefSize.width() - ASize.width()),
          APos.y() + AAnchor.y() * (ARefSize.height() - ASize.height())};
}

// The properties one animation moves, each with its start and end; one
// already at its end is left out.
struct TAniPlan {
  // The three lists run in parallel: one index describes one property.
  QStringList names;
  QList<double> starts, targets;
  void Add(const QString& name, double from, double to) {
    // The comparison is exact, so values that differ just by rounding still get an animation.
    if (from == to) return;
    names << name;
    starts << from;
    targets << to;
  }
  // The box's X and Y from one position to another.
  void AddPosition(QPointF from, QPointF to) {
    Add(kX, from.x(), to.x());
    Add(kY, from.y(), to.y());
  }
};

void PlaceAt(TFeskComponent* ACom, QPointF APos) {
  ACom->SetX(static_cast<float>(APos.x()));
  ACom->SetY(static_cast<float>(APos.y()));
}

}  // namespace

void TParser_CmdResizeState::doParseCommand(TFloatAniList& AAniItems) {
  TFeskComponent* com = TargetCom();
  // Names what this command may change, before any of it is changed.
  RecordRestoreValues(com, {kX, kY, QStringLiteral("Width"), QStringLiteral("Height")});
  const int direction = IntParam(QStringLiteral("ResizeDirection"));
  QPointF startPos, targetPos;
  QSizeF startSize, targetSize;
  // The forward run stored its records already swapped, so undoing reads From as start and To as
  // target like any other run, with no parameters consulted.
  if (IsDoRecovery()) {
    startPos = {RecNum(QStringLiteral("FromX")), RecNum(QStringLiteral("FromY"))};
    targetPos = {RecNum(QStringLiteral("ToX")), RecNum(QStringLiteral("ToY"))};
    startSize = {RecNum(QStringLiteral("FromWidth")), RecNum(QStringLiteral("FromHeight"))};
    targetSize = {RecNum(QStringLiteral("ToWidth")), RecNum(QStringLiteral("ToHeight"))};
  } else {
    const bool fromCurrent = BoolParam(QStringLiteral("ValueFromCurrent"));
    const QSizeF current(com->Width(), com->Height());
    const QPointF currentPos(com->GetX(), com->GetY());
    startSize = fromCurrent ? current
                            : QSizeF(NumParam(QStringLiteral("FromWidth")), NumParam(QStringLiteral("FromHeight")));
    const QSizeF to(NumParam(QStringLiteral("ToWidth")), NumParam(QStringLiteral("ToHeight")));
    // Mode 1 takes the given size as the final one; other modes add it to the start. From 200 by
    // 100, values of 50 and -20 end at 250 by 80.
    targetSize = IntParam(QStringLiteral("ValueMode")) == 1 ? to : startSize + to;
    const QSizeF minSize = com->MinSize();
    // Each dimension is raised to the minimum before the anchor is applied. Clamping later would
    // place the box for a size it never gets.
    targetSize = targetSize.expandedTo(minSize);
    const QPointF anchor = ResizeAnchor(direction);
    if (fromCurrent) {
      startPos = currentPos;
    } else {
      // An explicit start size is anchored to the box as it stands now. With the right edge as
      // anchor, a box at x 100 and 200 wide that starts at 100 wide begins at x 200, and its right
      // edge stays at 300.
      startPos = KeepAnchor(currentPos, current, startSize, anchor);
    }
    targetPos = KeepAnchor(currentPos, current, targetSize, anchor);
    // Stored in reverse, From holding this run's end and To its start, for the recovery branch
    // above.
    SetRecords({{QStringLiteral("FromX"), targetPos.x()},
                {QStringLiteral("FromY"), targetPos.y()},
                {QStringLiteral("ToX"), startPos.x()},
                {QStringLiteral("ToY"), startPos.y()},
                {QStringLiteral("FromWidth"), targetSize.width()},
                {QStringLiteral("FromHeight"), targetSize.height()},
                {QStringLiteral("ToWidth"), startSize.width()},
                {QStringLiteral("ToHeight"), startSize.height()}});
  }
  // Direction 0 anchors the top left corner, so the position cannot change and X and Y are left
  // alone.
  const bool movesToo = direction != 0;
  QPointer<TFeskComponent> guard(com);
  if (IsNeedAniWork()) {
    TAniPlan plan;
    if (movesToo) plan.AddPosition(startPos, targetPos);
    plan.Add(QStringLiteral("Width"), startSize.width(), targetSize.width());
    plan.Add(QStringLiteral("Height"), startSize.height(), targetSize.height());
    // CreateFloatAnis takes the targets ahead of the starts. With nothing to move no animation is
    // created.
    if (!plan.names.isEmpty()) CreateFloatAnis(AAniItems, plan.names, plan.targets, plan.starts);
    return;
  }
  // Stored here and not run, so the component may be gone by the time it is called; the guarded
  // pointer turns the call into a no-op then.
  FDirectProc = [guard, movesToo, targetPos, targetSize] {
    if (guard == nullptr) return;
    if (movesToo) PlaceAt(guard, targetPos);
    guard->SetWidth(static_cast<float>(targetSize.width()));
    guard->SetHeight(static_cast<float>(targetSize.height()));
  };
}

void TParser_CmdMove::doParseCommand(TFloatAniList& AAniItems) {
  TFeskComponent* com = TargetCom();
  RecordRestoreValues(com, {kX, kY});
  QPointF start, target;
  if (IsDoRecovery()) {
    start = {RecNum(QStringLiteral("FromX")), RecNum(QStringLiteral("FromY"))};
    target = {RecNum(QStringLiteral("ToX")), RecNum(QStringLiteral("ToY"))};
  } else {
    const QPointF current(com->GetX(), com->GetY());
    // The start matters to the animation, the records and the default move mode; modes 2 and 3
    // measure from the current position.
    start = BoolParam(QStringLiteral("ValueFromCurrent"))
                ? current
                : QPointF(NumParam(QStringLiteral("FromX")), NumParam(QStringLiteral("FromY")));
    switch (IntParam(QStringLiteral("MoveMode"))) {
      case 1:
        target = {NumParam(QStringLiteral("ToX")), NumParam(QStringLiteral("ToY"))};
        break;
      case 2:
        // Moves by the component's own width: at x 50 and 100 wide, 0 gives -50 and any other
        // value 150. Y stays as it is.
        target = {IntParam(QStringLiteral("MovePlaceHori")) == 0 ? current.x() - com->Width()
                                                                 : current.x() + com->Width(),
                  current.y()};
        break;
      case 3:
        // The same idea with the height: 2 goes up, any other value goes down.
        target = {current.x(), IntParam(QStringLiteral("MovePlaceVert")) == 2 ? current.y() - com->Height()
                                                                              : current.y() + com->Height()};
        break;
      default:
        // A relative move counts from the start, so with explicit From values it ends at From plus
        // By wherever the component is now.
        target = start + QPointF(NumParam(QStringLiteral("ByX")), NumParam(QStringLiteral("ByY")));
        break;
    }
    // Swapped for recovery, as in the resize parser.
    SetRecords({{QStringLiteral("FromX"), target.x()},
                {QStringLiteral("FromY"), target.y()},
                {QStringLiteral("ToX"), start.x()},
                {QStringLiteral("ToY"), start.y()}});
  }
  if (IsNeedAniWork()) {
    // Both axes are passed even if one of them does not move; this parser does not use TAniPlan.
    CreateFloatAnis(AAniItems, {kX, kY}, {target.x(), target.y()}, {start.x(), start.y()});
    return;
  }
  QPointer<TFeskComponent> guard(com);
  FDirectProc = [guard, target] {
    if (guard == nullptr) return;
    PlaceAt(guard, target);
  };
}

void TParser_CmdScaleState::doParseCommand(TFloatAniList& AAniItems) {
  TFeskComponent* com = TargetCom();
  RecordRestoreValues(com, {kX, kY, QStringLiteral("ScaleX"), QStringLiteral("ScaleY")});
  const int direction = IntParam(QStringLiteral("ScaleDirection"));
  QPointF startPos, targetPos, startScale, targetScale;
  if (IsDoRecovery()) {
    startPos = {RecNum(QStringLiteral("FromX")), RecNum(QStringLiteral("FromY"))};
    targetPos = {RecNum(QStringLiteral("ToX")), RecNum(QStringLiteral("ToY"))};
    startScale = {RecNum(QStringLiteral("FromScaleX")), RecNum(QStringLiteral("FromScaleY"))};
    targetScale = {RecNum(QStringLiteral("ToScaleX")), RecNum(QStringLiteral("ToScaleY"))};
  } else {
    const bool fromCurrent = BoolParam(QStringLiteral("ValueFromCurrent"));
    const QPointF currentPos(com->GetX(), com->GetY());
    const QPointF currentScale(com->GetScaleX(), com->GetScaleY());
    startScale = fromCurrent ? currentScale
                             : QPointF(NumParam(QStringLiteral("FromScaleX")), NumParam(QStringLiteral("FromScaleY")));
    const QPointF to(NumParam(QStringLiteral("ToScaleX")), NumParam(QStringLiteral("ToScaleY")));
    // Mode 1 takes the given scale as final; other modes multiply. A start of 1.5 with 2 ends at
    // 3, and a factor of 1 changes nothing.
    targetScale = IntParam(QStringLiteral("ValueMode")) == 1
                      ? to
                      : QPointF(startScale.x() * to.x(), startScale.y() * to.y());
    // Scaling leaves Width and Height alone, so anchoring works on the drawn size. Going from
    // scale 1 to 2 about the centre, a 100-wide component at x 0 moves to 0 + 0.5 * (100 - 200) =
    // -50.
    const QSizeF drawn(com->Width() * currentScale.x(), com->Height() * currentScale.y());
    auto boxAt = [&](QPointF scale) { return QSizeF(com->Width() * scale.x(), com->Height() * scale.y()); };
    // 9 replaces the anchor with explicit coordinates for whichever end is not the current
    // position.
    const bool custom = direction == 9;
    // The current position is one end of the move: the start when scaling from the current state,
    // otherwise the end, with the start worked out backwards from it.
    if (fromCurrent) {
      startPos = currentPos;
      targetPos = custom ? QPointF(NumParam(QStringLiteral("ToX")), NumParam(QStringLiteral("ToY")))
                         : KeepAnchor(currentPos, drawn, boxAt(targetScale), ScaleAnchor(direction));
    } else {
      targetPos = currentPos;
      startPos = custom ? QPointF(NumParam(QStringLiteral("FromX")), NumParam(QStringLiteral("FromY")))
                        : KeepAnchor(currentPos, drawn, boxAt(startScale), ScaleAnchor(direction));
    }
    SetRecords({{QStringLiteral("FromX"), targetPos.x()},
                {QStringLiteral("FromY"), targetPos.y()},
                {QStringLiteral("ToX"), startPos.x()},
                {QStringLiteral("ToY"), startPos.y()},
                {QStringLiteral("FromScaleX"), targetScale.x()},
                {QStringLiteral("FromScaleY"), targetScale.y()},
                {QStringLiteral("ToScaleX"), startScale.x()},
                {QStringLiteral("ToScaleY"), startScale.y()}});
  }
  // 1 is the top left in ScaleAnchor, where the anchor's share of any size change is zero.
  const bool movesToo = direction != 1;
  if (IsNeedAniWork()) {
    TAniPlan plan;
    if (movesToo) plan.AddPosition(startPos, targetPos);
    plan.Add(QStringLiteral("ScaleX"), startScale.x(), targetScale.x());
    plan.Add(QStringLiteral("ScaleY"), startScale.y(), targetScale.y());
    if (!plan.names.isEmpty()) CreateFloatAnis(AAniItems, plan.names, plan.targets, plan.starts);
    return;
  }
  QPointer<TFeskComponent> guard(com);
  FDirectProc = [guard, movesToo, targetPos, targetScale] {
    // The component can be destroyed between parsing and this call.
    if (guard == nullptr) return;
    if (movesToo) PlaceAt(guard, targetPos);
    guard->SetScaleX(static_cast<float>(targetScale.x()));
    guard->SetScaleY(static_cast<float>(targetScale.y()));
  };
}

void TParser_CmdRotateState::doParseCommand(TFloatAniList& AAniItems) {
  TFeskComponent* com = TargetCom();
  // The centre is one published property holding both fractions.
  RecordRestoreValues(com, {QStringLiteral("RotateAngle"), QStringLiteral("RotationCenter")});
  // Angles are used as given, not wrapped into a full turn, so an animation can run through
  // several turns or below zero.
  double start = 0;
  double target = 0;
  if (IsDoRecovery()) {
    start = RecNum(QStringLiteral("FromAngle"));
    target = RecNum(QStringLiteral("ToAngle"));
  } else {
    start = BoolParam(QStringLiteral("ValueFromCurrent")) ? com->GetRotateAngle() : NumParam(QStringLiteral("FromAngle"));
    const double angle = NumParam(QStringLiteral("ToAngle"));
    if (IntParam(QStringLiteral("ValueMode")) == 1) {
      target = angle;
    } else {
      // The direction matters just for relative turns. From 30 with an angle of 90, direction 1
      // ends at -60 and any other at 120.
      target = IntParam(QStringLiteral("RotateDirection")) == 1 ? start - angle : start + angle;
    }
    SetRecords({{QStringLiteral("FromAngle"), target}, {QStringLiteral("ToAngle"), start}});
    // Start angle and centre are applied while parsing, whether or not an animation follows, so
    // the turn begins from the right pose. Recovery skips this and changes the angle alone.
    com->SetRotateAngle(static_cast<float>(start));
    QPointF center(0.5, 0.5);
    switch (IntParam(QStringLiteral("CenterMode"))) {
      case 0: center = {0, 0}; break;
      case 1: center = {1, 0}; break;
      case 2: center = {0, 1}; break;
      case 3: center = {1, 1}; break;
      case 5: center = {0, 0.5}; break;
      case 6: center = {1, 0.5}; break;
      case 7: center = {0.5, 0}; break;
      case 8: center = {0.5, 1}; break;
      case 9:
        // The custom centre comes in the component's own units and is turned into a fraction: 30
        // on a width of 120 gives 0.25. A zero size gives 0 and avoids the division.
        center = {com->Width() != 0 ? NumParam(QStringLiteral("RotateCenterX")) / com->Width() : 0,
                  com->Height() != 0 ? NumParam(QStringLiteral("RotateCenterY")) / com->Height() : 0};
        break;
      default: break;
    }
    com->SetRotationCenter(center);
  }
  // The centre is no part of the animation; it is in place already and stays fixed while the angle
  // runs.
  if (IsNeedAniWork()) {
    CreateFloatAnis(AAniItems, {QStringLiteral("RotateAngle")}, {target}, {start});
    return;
  }
  QPointer<TFeskComponent> guard(com);
  FDirectProc = [guard, target] {
    if (guard != nullptr) guard->SetRotateAngle(static_cast<float>(target));
  };
}

void TParser_CmdVisibility::doParseCommand(TFloatAniList& AAniItems) {
  TFeskComponent* com = TargetCom();
  RecordRestoreValues(com, {QStringLiteral("Visible"), QStringLiteral("IsShow"), QStringLiteral("Alpha100")});
  // 0 shows, 1 hides and 2 toggles; recovery takes the value from the record instead of the
  // parameter.
  const int value = IsDoRecovery() ? static_cast<int>(RecNum(QStringLiteral("ToValue"))) : IntParam(QStringLiteral("Value"));
  // Stores the opposite action: showing is undone by hiding and hiding by showing, while a toggle
  // is undone by another toggle.
  if (!IsDoRecovery()) SetRecords({{QStringLiteral("ToValue"), value == 0 ? 1 : value == 1 ? 0 : 2}});
  // The parameter is looked up first, so a command that does not carry it counts as false without
  // being asked for the value.
  const bool forceSetVisible = Command()->Params().HasParam(QStringLiteral("ForceSetVisible")) &&
                               BoolParam(QStringLiteral("ForceSetVisible"));
  // The opacity a shown component should end with, read now because the fade changes the current
  // one. Without an alpha object it is fully opaque.
  const float design = com->Alpha() != nullptr ? com->Alpha()->Value : 1.0f;
  QPointer<TFeskComponent> guard(com);
  auto applyForce = [guard, forceSetVisible] {
    // Brings Visible in line with IsShow; it has to run after IsShow got its final value.
    if (forceSetVisible && guard != nullptr) guard->SetVisible(guard->IsShow());
  };
  if (!IsNeedAniWork()) {
    FDirectProc = [guard, value, design, applyForce] {
      if (guard == nullptr) return;
      if (value == 2) {
        guard->SetIsShow(!guard->IsShow());
      } else if (value == 1) {
        guard->SetIsShow(false);
      } else {
        guard->SetIsShow(true);
        // An earlier fade may have left the opacity at 0, so showing restores it too.
        guard->SetOpacity(design);
      }
      applyForce();
    };
    return;
  }
  const bool forceFromInit = BoolParam(QStringLiteral("ForceFromInitValue"));
  double target = 0;
  if (value == 2) {
    // A toggle picks its direction from the state at parse time: shown fades to 0, hidden is made
    // transparent first and fades up to the design opacity.
    if (com->IsShow()) {
      target = 0;
    } else {
      com->SetOpacity(0);
      target = design;
    }
  } else if (value == 1) {
    // Forces the opposite state first, so the fade plays even if the component is already hidden;
    // the show branch below does the reverse.
    if (forceFromInit) com->SetIsShow(true);
    target = 0;
  } else {
    if (forceFromInit) com->SetIsShow(false);
    // Without this a hidden component would appear at its old opacity instead of fading in. One
    // that is already shown keeps its current opacity as the starting point.
    if (!com->IsShow()) com->SetOpacity(0);
    target = design;
  }
  // A component fading in has to be shown before the first step, or the fade would not be seen.
  // For a toggle that fades out the procedure returns early, as the component is shown already.
  if (value != 1) {
    FAniBeginProc = [guard] {
      if (guard == nullptr || guard->IsShow()) return;
      guard->SetVisible(true);
      guard->SetIsShow(true);
    };
  }
  FAniEndProc = [guard, value, design, applyForce] {
    if (guard == nullptr) return;
    if (value == 2) {
      // After a toggle the final opacity tells which way it went: 0 means it faded out and is now
      // hidden.
      guard->SetIsShow(guard->Opacity() != 0);
    } else if (value == 1) {
      guard->SetIsShow(false);
    } else {
      guard->SetIsShow(true);
      // Sets the exact design value, whatever the last animation step left.
      guard->SetOpacity(design);
    }
    applyForce();
  };
  // The start is read here, after the branches above may have set the opacity to 0. A fade-in from
  // hidden therefore runs from 0 to the design opacity, and a fade-out from the current value to
  // 0.
  CreateFloatAnis(AAniItems, {QStringLiteral("Alpha")}, {target}, {com->Opacity()});
}

}  // namespace tavlo
