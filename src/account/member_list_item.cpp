/*
 * Shows team or project members as checkable list rows and collects the checked ones. An item
 * holds the member and works out the texts and badge colour in Parts; the delegate asks for these
 * at each paint and draws them itself. The item type decides whether the role column shows the
 * team role or only marks the project owner.
 */
#include "account/member_list_item.h"

#include <QApplication>
#include <QPainter>

#include "foundation/enum_str_manager.h"
#include "foundation/message_strs.h"
#include "toolkit/graphics_utils.h"
#include "toolkit/list_box.h"
#include "toolkit/plain_tool_tip.h"

namespace tavlo {

namespace {

// Used by both the item's size hint and the delegate's, so the two agree on the row height.
constexpr int kRowHeight = 48;
constexpr int kBadgeSize = 28;
constexpr int kCheckWidth = 24;
constexpr int kRoleWidth = 110;

}  // namespace

// Passing the list to the base constructor appends the item to it and makes the list its owner.
TMemberListBoxItem::TMemberListBoxItem(TLSListBox* AOwner) : QListWidgetItem(AOwner) {
  setFlags(flags() | Qt::ItemIsUserCheckable);
  setCheckState(Qt::Unchecked);
  setSizeHint(QSize(0, kRowHeight));
}

void TMemberListBoxItem::SetMemberInfo(const TEnterpriseMember& AValue) {
  FMemberInfo = AValue;
  ApplyStyle();
}

void TMemberListBoxItem::SetItemType(TMemberItemType AValue) {
  FItemType = AValue;
  ApplyStyle();
}

TMemberRowParts TMemberListBoxItem::Parts() const {
  TMemberRowParts parts;
  // GetTagCfg returns the badge colour and writes the badge text into IndexTag.
  parts.ColorTag = GetTagCfg(FMemberInfo.FName, parts.IndexTag);
  parts.Name = FMemberInfo.FName;
  parts.Email = FMemberInfo.FEmail;
  if (FItemType == TMemberItemType::itMember) {
    parts.Role = GetEnumStr(FMemberInfo.FRole);
    if (FMemberInfo.FGroupInfo.FGroupID >= 1) {
      // A role shown as "Admin" in group 7 named "Design" gives "Admin-Design"; group 0 leaves
      // "Admin" alone. Passing both texts to one arg call keeps a % sequence in the first from
      // being replaced by the second.
      parts.Role = QStringLiteral("%1-%2").arg(parts.Role, FMemberInfo.FGroupInfo.FGroupName);
    }
  } else if (FMemberInfo.FIsProjectOwner) {
    parts.Role = Msg(TFeskMessageID::msgEnterpriseMemberRoleOwner);
  }
  return parts;
}

void TMemberListBoxItem::ApplyStyle() {
  // The row's text serves search and accessibility; the delegate draws the parts.
  setText(FMemberInfo.FName);
  setToolTip(PlainToolTip(FMemberInfo.FEmail));
}

// Rows that are not TMemberListBoxItem, or a view that is no QListWidget, get the standard
// drawing.
void TMemberItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  auto* list = qobject_cast<const QListWidget*>(option.widget);
  auto* item = list != nullptr ? dynamic_cast<TMemberListBoxItem*>(list->item(index.row())) : nullptr;
  if (item == nullptr) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const TMemberRowParts parts = item->Parts();
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // The highlight follows the view's selection and is independent of the check mark.
  if (option.state & QStyle::State_Selected) painter->fillRect(option.rect, option.palette.highlight());

  QStyleOptionButton check;
  check.rect = QRect(option.rect.left() + 4, option.rect.center().y() - 8, 16, 16);
  check.state = QStyle::State_Enabled | (item->IsChecked() ? QStyle::State_On : QStyle::State_Off);
  QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, painter, option.widget);

  const QRect badge(option.rect.left() + kCheckWidth + 4, option.rect.center().y() - kBadgeSize / 2, kBadgeSize,
                    kBadgeSize);
  painter->setPen(Qt::NoPen);
  painter->setBrush(QColor::fromRgba(parts.ColorTag));
  painter->drawEllipse(badge);
  painter->setPen(Qt::white);
  painter->drawText(badge, Qt::AlignCenter, parts.IndexTag);

  // For a row 300 wide at 0,0 the badge spans 28 to 55, so text starts at 63 and is 299 - 63 - 110
  // = 126 wide. It ends at 188, just before the role column at 189.
  const int textLeft = badge.right() + 8;
  const QRect text(textLeft, option.rect.top() + 4, option.rect.right() - textLeft - kRoleWidth,
                   option.rect.height() - 8);
  painter->setPen(option.palette.text().color());
  // The text area is 48 - 8 = 40 high; the name takes the upper 20 pixels and the address the
  // lower 20.
  painter->drawText(text.adjusted(0, 0, 0, -text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter, parts.Name);
  painter->setPen(option.palette.placeholderText().color());
  painter->drawText(text.adjusted(0, text.height() / 2, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, parts.Email);
  painter->drawText(QRect(option.rect.right() - kRoleWidth, option.rect.top(), kRoleWidth - 8, option.rect.height()),
                    Qt::AlignRight | Qt::AlignVCenter, parts.Role);
  painter->restore();
}

QSize TMemberItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight);
}

// Selected means checked here, not highlighted. Rows are walked from last to first, so checked
// rows 1 and 4 come back as 4, then 1.
QList<TEnterpriseMember> GetSelectedMembers(const TLSListBox& AListBox) {
  QList<TEnterpriseMember> members;
  for (int row = AListBox.count() - 1; row >= 0; --row) {
    const auto* item = dynamic_cast<const TMemberListBoxItem*>(AListBox.item(row));
    if (item != nullptr && item->IsChecked()) members.append(item->MemberInfo());
  }
  return members;
}

}  // namespace tavlo
