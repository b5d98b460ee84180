#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace tavlo {

class IPageWorkerLayer;
class TFeskComponent;
class TFeskGroup;

// Turns a component type identifier into a new component of its kind and
// answers questions about kinds and about components' places in the tree.
//
// Each family of kinds registers its creators from one function that start-up
// calls (static initialisers of a static library would be dropped by the
// linker). Only identifiers of the page format may be registered.
class TFeskFactory {
 public:
  // Constructs the component; the factory runs its after-construction step.
  using TComCreator = std::function<TFeskComponent*(TFeskGroup* AGroup, const QString& ATypeID,
                                                    IPageWorkerLayer* APageLayer, int AZOrder)>;

  // The type identifiers of the page format, in the order the factory tests them.
  static const QStringList& FormatTypeIDs();
  static bool IsFormatTypeID(const QString& TypeID);

  // Raises for an identifier that is not one of the page format's; a second
  // registration of an identifier replaces the first.
  void RegisterKind(const QString& TypeID, TComCreator ACreator);
  template <typename T>
  void RegisterKind(const QString& TypeID) {
    RegisterKind(TypeID, [](TFeskGroup* g, const QString& t, IPageWorkerLayer* l, int z) -> TFeskComponent* {
      return new T(g, t, l, z);
    });
  }
  void UnregisterKind(const QString& TypeID);
  bool HasKind(const QString& TypeID) const { return FCreators.contains(TypeID); }
  QStringList RegisteredTypeIDs() const { return FCreators.keys(); }

  // The component of the kind, constructed and through its after-construction
  // step, owned by AGroup when there is one. An identifier without a kind
  // (compared exactly) is logged with " not found" and raised with " not found.".
  TFeskComponent* CreateComponent(const QString& TypeID, TFeskGroup* AGroup,
                                  IPageWorkerLayer* APageLayer, int AZOrder) const;
  // The same with its drawing suspended from before the after-construction
  // step: a component about to read its stored element measures its text once,
  // at the caller's ResumeDrawing, not also for the kind's defaults.
  TFeskComponent* CreateSuspendedComponent(const QString& TypeID, TFeskGroup* AGroup,
                                           IPageWorkerLayer* APageLayer, int AZOrder) const;

  // Pop-ups and timers: kept out of bounds, pictures and plain groups.
  static bool IsInvisualInteractiveCom(const QString& TypeID);
  static bool IsContentIncludePageLinkCom(const QString& TypeID);
  // The display name of a component without catalogue model.
  static QString GetGroupDisplayName(const QString& TypeID);

  static bool HasPopupParentGroup(const TFeskComponent* ACom);
  // Any ancestor group is a master instance; the component itself is not tested.
  static bool HasMasterParent(const TFeskComponent* ACom);
  // The component or an ancestor below the page's root group is a master instance.
  static bool IsContainMasterComponent(const TFeskComponent* ACom);
  static bool CanTranstlateToPopup(TFeskComponent* ACom);
  static bool CanTranstlateToRepeater(const QList<TFeskComponent*>& ASelComs);
  static bool CanTranstlateToMaster(TFeskComponent* ACom);

 private:
  TFeskComponent* Create(const QString& TypeID, TFeskGroup* AGroup, IPageWorkerLayer* APageLayer, int AZOrder,
                         bool Suspended) const;

  QHash<QString, TComCreator> FCreators;
};

// The process-wide factory.
TFeskFactory& FeskFactory();
// A factory without kinds, for tests.
void ResetFeskFactory();  // test seam: kept for the tests.

// The kinds of the component model core: the plain and the can-be-empty group.
void RegisterBaseKinds(TFeskFactory& AFactory);

}  // namespace tavlo
