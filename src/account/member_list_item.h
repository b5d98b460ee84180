#pragma once

// A row of a member list: the member's letter badge, name, e-mail and role.

#include <QListWidgetItem>
#include <QStyledItemDelegate>

#include "account/enterprise_types.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

class TLSListBox;

// The texts and colour a member row shows, by the parts of its style.
struct TMemberRowParts {
  TAlphaColor ColorTag = 0;  // "colortag"
  QString IndexTag;          // "indextag"
  QString Name;              // "name"
  QString Email;             // "email"
  QString Role;              // "role"
};

class TMemberListBoxItem : public QListWidgetItem {
 public:
  explicit TMemberListBoxItem(TLSListBox* AOwner = nullptr);

  const TEnterpriseMember& MemberInfo() const { return FMemberInfo; }
  void SetMemberInfo(const TEnterpriseMember& AValue);
  TMemberItemType ItemType() const { return FItemType; }
  void SetItemType(TMemberItemType AValue);
  bool IsChecked() const { return checkState() == Qt::Checked; }
  void SetIsChecked(bool AValue) { setCheckState(AValue ? Qt::Checked : Qt::Unchecked); }

  // The row's parts as its style shows them, in the current language.
  TMemberRowParts Parts() const;

 private:
  void ApplyStyle();

  TEnterpriseMember FMemberInfo;
  TMemberItemType FItemType = TMemberItemType::itMember;
};

// Draws member rows: check box, badge, name over e-mail, role at the right.
class TMemberItemDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The members of every checked row, taken from the last row to the first.
QList<TEnterpriseMember> GetSelectedMembers(const TLSListBox& AListBox);

}  // namespace tavlo
