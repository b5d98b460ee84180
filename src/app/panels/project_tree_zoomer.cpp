// The page thumbnail popup beside the project tree.

#include <QMouseEvent>

#include "app/panels/page_zoomer.h"
#include "app/panels/project_tree.h"
#include "document/page_tree.h"
#include "document/team_services.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "foundation/user_manager.h"

namespace tavlo {

namespace {

// Shows a page's thumbnail in a popup while the mouse moves over its node in the tree. Each move
// looks up the item under the pointer: page nodes go to DisplayThumbInZoomer, and other nodes or
// empty space close the popup. Both paths share one FPageZoomer, created on first use as a child
// of the tree's window and kept hidden afterwards for reuse.
constexpr int kZoomerGap = 6;

}  // namespace

void TFeskProjectTree::DisplayThumbInZoomer(TFeskPage* APage, const QRectF& ADenyRect) {
  TAppOption& option = GetAppOption();
  if (!option.Project().IsShowPageThumb) return;
  const QImage* thumb = APage != nullptr ? APage->GetThumb() : nullptr;
  if (thumb == nullptr) {
    CloseZoomer();
    return;
  }
  QWidget* host = window();
  if (FPageZoomer == nullptr) FPageZoomer = new TPageZoomer(host);
  // The position is in the window's coordinates: level with the tree's top and, with the left
  // panel shown, just right of it. A tree 240 wide gives x = 246.
  const QPoint place(option.IsLeftPanelVisible ? width() + kZoomerGap : kZoomerGap, mapTo(host, QPoint(0, 0)).y());
  const QRectF area(place, FPageZoomer->size());
  // Four zero edges, as in the QRectF() that mouseMoveEvent passes, mean that no area is denied.
  const bool denyEmpty = ADenyRect.left() == 0 && ADenyRect.top() == 0 && ADenyRect.right() == 0 && ADenyRect.bottom() == 0;
  if (!denyEmpty && area.intersects(ADenyRect)) return;
  FPageZoomer->SetIsTeam(IsTeam());
  FPageZoomer->SetBitmap(thumb);
  FPageZoomer->SetTitle(APage->Title());
  if (IsTeam()) {
    IUserManager& users = GetUserManager();
    // CheckLogin comes first, so the user ID is read only once it succeeds.
    const bool mine = users.CheckLogin(false) && users.CurrentUserID() == QString::number(APage->LastEditor());
    QString author = MessageStrs()[TFeskMessageID::msgEnterpriseProjectTreeLastEditor];
    author.replace(QStringLiteral("%s"),
                   mine ? users.CurrentUserNickName() : GetTeamServices().GetAuthorName(APage->LastEditor()));
    FPageZoomer->SetAuthor(author);
    FPageZoomer->SetModifiedTime(APage->ModifiedDate());
  }
  FPageZoomer->move(place);
}

TPageZoomer* TFeskProjectTree::PageZoomer() const { return FPageZoomer.data(); }

void TFeskProjectTree::CloseZoomer() {
  if (FPageZoomer == nullptr) return;
  FPageZoomer->SetBitmap(nullptr);
  FPageZoomer->hide();
}

void TFeskProjectTree::mouseMoveEvent(QMouseEvent* event) {
  TFeskSimpleProjectTree::mouseMoveEvent(event);
  TFeskTreeViewItem* item = ItemByPoint(event->position());
  TFeskAbstractNode* node = item != nullptr ? item->DataSource() : nullptr;
  if (node != nullptr && node->NodeDataType() == TNodeDataType::ndtPageData) {
    DisplayThumbInZoomer(static_cast<TFeskPage*>(node), QRectF());
  } else {
    CloseZoomer();
  }
  viewport()->update();
}

}  // namespace tavlo
