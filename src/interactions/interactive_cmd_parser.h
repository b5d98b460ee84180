#pragma once

// The base of the command parsers: a parser reads its command's parameters and
// the target's state and gives either animations of the target's properties
// or an immediate action, plus actions at the animations' begin and end. On a
// forward run it records on the command what the auto-recovery replay needs;
// in the replay it reads those records instead of the parameters.

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "components/base/fesk_component.h"
#include "core/float_ani.h"

namespace tavlo {

class TInteractiveCommand;

using TFloatAniList = QList<QPointer<TFeskFloatAni>>;

class TFeskInteractiveCmdParser {
 public:
  virtual ~TFeskInteractiveCmdParser();

  TInteractiveCommand* Command() const { return FCommand; }
  void SetCommand(TInteractiveCommand* Value) { FCommand = Value; }
  TFeskComponent* TargetCom() const { return FTargetCom; }
  void SetTargetCom(TFeskComponent* Value) { FTargetCom = Value; }
  bool IsDoRecovery() const { return FIsDoRecovery; }
  void SetIsDoRecovery(bool Value) { FIsDoRecovery = Value; }
  const std::function<void()>& DirectProc() const { return FDirectProc; }
  const std::function<void()>& AniBeginProc() const { return FAniBeginProc; }
  const std::function<void()>& AniEndProc() const { return FAniEndProc; }

  // Clears the actions, then parses when there is a command and a target.
  void ParseCommand(TFloatAniList& AAniItems);
  // Whether "AniInterpolation" is not 0 (a missing one counts as not 0).
  bool IsNeedAniWork() const;
  // Keeps each property's value from before the first change of this preview.
  static void RecordRestoreValues(TFeskComponent* ACom, const QStringList& APropNames);
  // One animation per name, parented to the target. Raises "Invalid Params!"
  // when the target values do not match the names.
  void CreateFloatAnis(TFloatAniList& AAniItems, const QStringList& APropNames,
                       const QList<double>& ATargetValues, const QList<double>& AStartValues);

 protected:
  virtual void doParseCommand(TFloatAniList& AAniItems) = 0;

  // Parameters as numbers: a missing one, or one that is no number, reads as
  // the default command's value (0 when the default command has none).
  double NumParam(const QString& AName) const;
  int IntParam(const QString& AName) const;
  bool BoolParam(const QString& AName) const;
  // A record of the last forward run, as a number.
  double RecNum(const QString& AKey) const;
  QVariant Rec(const QString& AKey) const;
  // Replaces the command's records.
  void SetRecords(const QList<std::pair<QString, QVariant>>& AValues);

  std::function<void()> FDirectProc;
  std::function<void()> FAniBeginProc;
  std::function<void()> FAniEndProc;

 private:
  TInteractiveCommand* FCommand = nullptr;
  QPointer<TFeskComponent> FTargetCom;
  bool FIsDoRecovery = false;
};

using TParserFactory = std::function<std::unique_ptr<TFeskInteractiveCmdParser>()>;

// The property path an animation of a component property drives ("X" gives
// "Position.X"); compared without regard to case, others unchanged.
QString ConvertComPropNameToAniPropName(const QString& AName);
// The published property of a component that an animation path writes.
QByteArray AniPathToPublishedProperty(const QString& APath);
// The default value of a parameter of a command; invalid when it has none.
QVariant DefaultCommandParam(const QString& ACmdName, const QString& AParamName);

}  // namespace tavlo
