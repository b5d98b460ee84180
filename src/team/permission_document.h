#pragma once

// The default permissions document: what each team role and each project
// role may do, alone and to holders of another role, read once from the
// program's resource "enterprise_permission_default".

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "account/enterprise_types.h"

namespace tavlo {

// The value whose stored name equals AText, case ignored; nullopt when none does.
template <TReflectedEnum E>
std::optional<E> TryStrToEnum(const QString& AText) {
  const QStringList& names = EnumNames<E>();
  for (qsizetype i = 0; i < names.size(); ++i)
    if (names[i].compare(AText, Qt::CaseInsensitive) == 0) return static_cast<E>(i);
  return std::nullopt;
}

// As TryStrToEnum; a text that names no value, the empty text included, gives
// the first value of the type.
template <TReflectedEnum E>
E StrToEnum(const QString& AText) {
  return TryStrToEnum<E>(AText).value_or(static_cast<E>(0));
}

struct TSingleOperationItem {
  qint32 FState = 0;  // 1 allows the operation, anything else refuses it
  TOperationName FOperation = TOperationName::soNone;
};

struct TToOtherOperationItem {
  TEnterpriseRole FTargetTeamRole = TEnterpriseRole::erOwner;
  TEnterpriseProjectRole FTargetProjectRole = TEnterpriseProjectRole::prMember;
  qint32 FState = 0;
  TOperationName FOperation = TOperationName::soNone;
};

// The rules of one role, in document order.
class TAbstractOperationData {
 public:
  virtual ~TAbstractOperationData() = default;
  const std::vector<TToOtherOperationItem>& ToOtherList() const { return FToOtherList; }
  const std::vector<TSingleOperationItem>& SingleList() const { return FSingleList; }
  std::vector<TToOtherOperationItem> FToOtherList;
  std::vector<TSingleOperationItem> FSingleList;
};

class TTeamOperationData : public TAbstractOperationData {
 public:
  TEnterpriseRole FRole = TEnterpriseRole::erOwner;
};

class TProjectOperationData : public TAbstractOperationData {
 public:
  TEnterpriseProjectRole FRole = TEnterpriseProjectRole::prMember;
};

class TPermissionDocument {
 public:
  // Reads the program's resource; raises when it is missing or no well-formed XML.
  TPermissionDocument();
  // Reads the given document text; raises when it is no well-formed XML.
  explicit TPermissionDocument(const QByteArray& AXml);

  const std::vector<std::unique_ptr<TTeamOperationData>>& GetTeamList() const { return FTeamList; }
  const std::vector<std::unique_ptr<TProjectOperationData>>& GetProjectList() const { return FProjectList; }

  // The resource's bytes; raises when it is missing.
  static QByteArray DefaultDocument();

 private:
  void Read(const QByteArray& AXml);

  std::vector<std::unique_ptr<TTeamOperationData>> FTeamList;
  std::vector<std::unique_ptr<TProjectOperationData>> FProjectList;
};

}  // namespace tavlo
