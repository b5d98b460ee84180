// The component's place in its parent group and in the page's group tree.

#include <QStringList>

#include "components/base/component_commands.h"
#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "foundation/assertions.h"

namespace tavlo {

// The group does the move, and FZOrder is then read back from the item list, so it holds the place
// actually reached and not the requested NewIndex. The old order is taken first because the undo
// command needs it.
void TFeskComponent::DoChangeZOrder(int NewIndex, bool IsAddUndo) {
  if (FParentGroup == nullptr) return;
  const int oldZOrder = FZOrder;
  FParentGroup->MoveChildCom(this, NewIndex);
  FZOrder = static_cast<int>(FParentGroup->Items().indexOf(this));
  FParentGroup->ResetComsZOrder();
  FParentGroup->Repaint();
  if (IsAddUndo) AddComponentToOrderCmd(this, oldZOrder);
}

void TFeskComponent::MoveToGroup(TFeskGroup* AGroup, int AIndex) {
  if (AGroup == nullptr) return;
  // The old group has to let go before FParentGroup is overwritten, since afterwards nothing here
  // would lead back to it.
  if (FParentGroup != nullptr) FParentGroup->ForgetChild(this);
  FParentGroup = AGroup;
  AGroup->InsertConstructedCom(this, AIndex);
}

void TFeskComponent::BringtoFrontSelf() {
  if (FParentGroup != nullptr)
    DoChangeZOrder(static_cast<int>(FParentGroup->Items().size()) - 1, false);
}

void TFeskComponent::SendToBackSelf() { DoChangeZOrder(0, false); }

void TFeskComponent::BringForwardSelf(int Step) {
  if (FParentGroup == nullptr || FParentGroup->Items().isEmpty() ||
      FParentGroup->Items().last() == this) {
    return;
  }
  DoChangeZOrder(FZOrder + Step, false);
}

// Step is added here as well, so a backward move takes a negative one: from order 3, a Step of -1
// asks for 2.
void TFeskComponent::SendBackwardSelf(int Step) {
  if (FZOrder != 0) DoChangeZOrder(FZOrder + Step, false);
}

TFeskGroup* TFeskComponent::GetGroupGroup() {
  // Without a parent the component must itself be the root, which only a group can be; anything
  // else raises.
  if (FParentGroup == nullptr) {
    auto* self = qobject_cast<TFeskGroup*>(this);
    if (self == nullptr) RaiseErrorText(QStringLiteral("Invalid class typecast"));
    return self;
  }
  TFeskGroup* root = TFeskGroup::RootGroupOf(this);
  if (root == nullptr) RaiseErrorText(QStringLiteral("Root group can not be found."));
  return root;
}

// IDs are prepended while climbing, so the outermost group comes first. For root > A > B >
// component the result is "A,B"; a direct child of the root gives an empty string.
QString TFeskComponent::GetGroupPathToRootGroup() const {
  QStringList ids;
  for (TFeskGroup* group = FParentGroup; group != nullptr && group->ID() != kRootGroupID;
       group = group->ParentGroup()) {
    ids.prepend(group->ID());
  }
  return ids.join(u',');
}

bool TFeskComponent::CanCreateComToHere(TFeskGroup* AGroup, const QString& ATypeID) {
  // A null group counts as not being the root, so it refuses "Master" and the pop-up kinds and
  // accepts the rest.
  const bool inRoot = AGroup != nullptr && AGroup->IsRootGroup();
  if (ATypeID == QLatin1String("Master")) return inRoot;
  // A root group has no parent group, so no pop-up kind encloses it.
  if (inRoot) return true;
  static const QStringList popupKinds = {
      QStringLiteral("PopupPanel"), QStringLiteral("PopupMenu"), QStringLiteral("SlidingDrawer"),
      QStringLiteral("AlertWindow"), QStringLiteral("HoverPanel")};
  return !popupKinds.contains(ATypeID);
}

}  // namespace tavlo
