/*
 * Plays a transition between two controls: Target is put at its starting place in front of
 * Current, then its position or opacity is animated to the resting value, and a push moves Current
 * away as well. Each animation is a child of the control it drives, which is how a new one finds
 * and stops an older one on the same property. With Wait, Play runs a nested event loop until the
 * animation ends, so other events are handled before it returns.
 */
#include "interactions/ani_util.h"

#include <QEventLoop>
#include <QPointer>

#include "core/float_ani.h"
#include "interactions/ani_control.h"
#include "platform/run_clock.h"

namespace tavlo {

namespace {

using K = TFeskLinkAnimateType;

// Stops the control's animations of the property, then starts a new one from
// the current value to AStop.
void Animate(TAniControl* AControl, const QString& APath, qreal AStop, int ADurationMs, bool AWait) {
  const QByteArray property = AniPathToControlProperty(APath);
  for (QObject* child : AControl->children()) {
    auto* running = qobject_cast<QPropertyAnimation*>(child);
    if (running != nullptr && QString::fromLatin1(running->propertyName()).compare(
                                  QString::fromLatin1(property), Qt::CaseInsensitive) == 0) {
      // For an animation started without waiting, stopping leads to deleteLater, which acts only
      // later, so the child list does not change during this walk.
      running->stop();
    }
  }
  auto* ani = new TFeskFloatAni(AControl);
  ani->setTargetObject(AControl);
  ani->setPropertyName(property);
  ani->setDuration(qMax(ADurationMs, 0));
  // No start value is set, so the animation begins at the property's value when it starts. The
  // caller must place or fade the control before calling this.
  ani->setEndValue(AStop);
  if (!AWait) {
    QObject::connect(ani, &QAbstractAnimation::finished, ani, &QObject::deleteLater);
    // A stopped one goes too.
    QObject::connect(ani, &QAbstractAnimation::stateChanged, ani, [ani](QAbstractAnimation::State now) {
      if (now == QAbstractAnimation::Stopped) ani->deleteLater();
    });
    platform::StartRunAnimation(ani);
    return;
  }
  QEventLoop loop;
  QObject::connect(ani, &QAbstractAnimation::finished, &loop, &QEventLoop::quit);
  // Deleting the control deletes its animation too; this ends the wait in that case, and guard
  // turns null so the delete below does nothing.
  QObject::connect(ani, &QObject::destroyed, &loop, &QEventLoop::quit);
  QPointer<TFeskFloatAni> guard(ani);
  platform::StartRunAnimation(ani);
  // A very short animation can finish inside the start call. Its quit would come before exec and
  // be lost, so the loop is entered only while the animation runs.
  if (guard != nullptr && guard->IsRunning()) loop.exec();
  delete guard.data();
}

void Place(TAniControl* ATarget, qreal AX, qreal AY) {
  ATarget->SetPosition(AX, AY);
  ATarget->raise();
}

}  // namespace

void TAniUtil::Play(TFeskLinkAnimateType AniType, TAniControl* Current, TAniControl* Target, bool Wait,
                    int DurationMs) {
  if (Current == nullptr || Target == nullptr) return;
  qreal d = DurationMs;
  const qreal cw = Current->width();
  const qreal ch = Current->height();
  const bool landscape = cw > ch;
  // Reads d at the moment of the call, so each case must lengthen d before it uses ms().
  auto ms = [&d] { return static_cast<int>(d); };
  // Undoes an earlier push, which leaves Current a full width or height away.
  Current->SetPosition(0, 0);
  switch (AniType) {
    case K::AmSlideLeft:
      Place(Target, cw, 0);
      Animate(Target, QStringLiteral("Position.X"), 0, ms(), Wait);
      break;
    case K::AmSlideRight:
      // Uses Target's own width, so its right edge starts exactly at Current's left edge.
      Place(Target, -Target->width(), 0);
      Animate(Target, QStringLiteral("Position.X"), 0, ms(), Wait);
      break;
    case K::AmSlideUp:
      // A square is not landscape either: on a 20 by 20 tile, 500 ms becomes 750.
      if (!landscape) d *= 1.5;
      Place(Target, 0, ch);
      Animate(Target, QStringLiteral("Position.Y"), 0, ms(), Wait);
      break;
    case K::AmSlideDown:
      if (!landscape) d *= 1.5;
      Place(Target, 0, -Target->height());
      Animate(Target, QStringLiteral("Position.Y"), 0, ms(), Wait);
      break;
    case K::AmPushLeft:
      Place(Target, cw, 0);
      // Never waits, so that both halves of the push run together; only the second call may wait.
      // Waiting here would play them one after the other.
      Animate(Target, QStringLiteral("Position.X"), 0, ms(), false);
      Animate(Current, QStringLiteral("Position.X"), -cw, ms(), Wait);
      break;
    case K::AmPushRight:
      Place(Target, -Target->width(), 0);
      Animate(Target, QStringLiteral("Position.X"), 0, ms(), false);
      Animate(Current, QStringLiteral("Position.X"), cw, ms(), Wait);
      break;
    case K::AmPushUp:
      if (!landscape) d *= 1.5;
      Place(Target, 0, ch);
      Animate(Target, QStringLiteral("Position.Y"), 0, ms(), false);
      Animate(Current, QStringLiteral("Position.Y"), -ch, ms(), Wait);
      break;
    case K::AmPushDown:
      if (!landscape) d *= 1.5;
      Place(Target, 0, -Target->height());
      Animate(Target, QStringLiteral("Position.Y"), 0, ms(), false);
      Animate(Current, QStringLiteral("Position.Y"), ch, ms(), Wait);
      break;
    case K::AmFade: {
      const qreal area = cw * ch;
      // Larger areas fade more slowly. From 500 ms, 20 by 20 (400) stays at 500, 200 by 100
      // (20000) takes 750 and 600 by 500 (300000) takes 1000.
      if (area > 250000) {
        d *= 2;
      } else if (area > 10000) {
        d *= 1.5;
      }
      Place(Target, 0, 0);
      Target->SetOpacity(0);
      Animate(Target, QStringLiteral("Opacity"), 1, ms(), Wait);
      break;
    }
    // AmNone and any kind without a case show Target in place at once, with no animation to wait
    // for.
    default:
      Place(Target, 0, 0);
      break;
  }
}

}  // namespace tavlo
