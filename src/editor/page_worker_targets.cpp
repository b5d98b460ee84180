// Interaction targets kept in step with the components on the page.

#include <QSet>
#include <QStringList>

#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "core/interaction_model.h"
#include "editor/page_worker.h"

namespace tavlo {

namespace {

// The target identifiers of the component's interactions that AMatches
// accepts, each once.
template <typename Pred>
QStringList TargetIDsWhere(const TFeskComponent* ACom, Pred AMatches) {
  // Identifiers are kept in the order they are first met, so targets A, B, A give the list A, B.
  // The result is a list of its own, which lets the caller remove targets without disturbing the
  // loops here.
  QStringList found;
  const TInteractiveEntries* entries = ACom->InteractiveEntries();
  if (entries == nullptr) return found;
  for (int i = 0; i < entries->GetCount(); ++i) {
    const TInteractiveData* data = entries->Items(i)->Data();
    if (data == nullptr) continue;
    for (const auto& event : data->Events()) {
      for (const auto& behaviour : event->Behaviours()) {
        for (const auto& target : behaviour->Targets()) {
          if (AMatches(target->TargetID) && !found.contains(target->TargetID)) found.append(target->TargetID);
        }
      }
    }
  }
  return found;
}

// The identifiers must be collected before this runs, because removal changes the same interaction
// data that TargetIDsWhere walks.
void RemoveTargets(TFeskComponent* ACom, const QStringList& AIDs) {
  for (const QString& id : AIDs) ACom->RemoveInteractiveTargetByID(id);
}

}  // namespace

void TFeskPageWorker::ClearInvalidInteractiveTarget(const QList<TFeskComponent*>& AComList) {
  // Without a root group there is no set of existing identifiers to compare with, and each target
  // would look missing.
  if (AComList.isEmpty() || FRootGroup == nullptr) return;
  TFeskComList onPage;
  FRootGroup->GetAllChildComs(onPage);
  QSet<QString> ids;
  ids.reserve(onPage.size());
  for (const TFeskComponent* com : onPage) ids.insert(com->ID());

  const auto isMissing = [&ids](const QString& id) { return !ids.contains(id); };
  for (TFeskComponent* com : AComList) {
    if (com == nullptr) continue;
    RemoveTargets(com, TargetIDsWhere(com, isMissing));
    // A group's interactions were handled just above; its contents carry their own and are checked
    // against the same set. A child that is also listed in AComList is simply checked again and
    // has nothing left to drop.
    if (auto* group = qobject_cast<TFeskGroup*>(com)) {
      TFeskComList inside;
      group->GetAllChildComs(inside);
      for (TFeskComponent* child : inside) RemoveTargets(child, TargetIDsWhere(child, isMissing));
    }
  }
}

void TFeskPageWorker::ClearMasterChildInvalidTargets() {
  if (FAllMasterChildItems.isEmpty()) return;
  ClearInvalidInteractiveTarget(FAllMasterChildItems);
  // The list holds plain pointers, so it is emptied once used and a later call does not return to
  // the same components.
  FAllMasterChildItems.clear();
}

void TFeskPageWorker::RemoveComInteractive(TFeskComponent* ACom) {
  if (ACom == nullptr || FRootGroup == nullptr) return;
  // The component and, for a group, everything inside it.
  QSet<QString> gone{ACom->ID()};
  if (auto* group = qobject_cast<TFeskGroup*>(ACom)) {
    TFeskComList inside;
    group->GetAllChildComs(inside);
    for (const TFeskComponent* com : inside) gone.insert(com->ID());
  }
  // One walk over the page: each component drops its targets at any of them,
  // except at itself.
  TFeskComList onPage;
  FRootGroup->GetAllChildComs(onPage);
  for (TFeskComponent* com : onPage) {
    if (com->IsReleased()) continue;
    const QString& own = com->ID();
    // Removing a group G that holds A and B makes gone {G, A, B}. A button outside loses its
    // targets at these three, while A loses those at G and B but keeps one at itself.
    RemoveTargets(com, TargetIDsWhere(com, [&](const QString& id) { return id != own && gone.contains(id); }));
  }
}

}  // namespace tavlo
