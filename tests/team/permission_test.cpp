// The default permissions document and the permission checks.

#include <gtest/gtest.h>

#include <QSet>

#include "account/access_manager.h"
#include "team/permission_document.h"
#include "team/permission_manager.h"

namespace tavlo {
namespace {

using Op = TOperationName;
using Role = TEnterpriseRole;
using PRole = TEnterpriseProjectRole;

// The tables of the default document, written out here rather than read from the program.
QSet<Op> Ops(std::initializer_list<Op> AOps) { return QSet<Op>(AOps); }

// Shared by all four team roles; it is the larger part of what a guest gets.
const QSet<Op> kStyle = Ops({Op::soComStyleLibManager, Op::soComStyleLibAdd, Op::soComStyleLibUpdate, Op::soComStyleLibRemove,
                             Op::soComStyleLibShare, Op::soComStyleLibSync, Op::soComStyleAdd, Op::soComStyleRemove});
// Part of the administrator's and owner's team rights. Members and guests do not get these through
// the team, but most of them through a role in a project.
const QSet<Op> kProjectWork = Ops({Op::soProjectPublish, Op::soProjectNotify, Op::soProjectShare, Op::soProjectPassword,
                                   Op::soProjectCopyURL, Op::soProjectOpen, Op::soProjectRevision, Op::soProjectRemove});
const QSet<Op> kProjectMembers = Ops({Op::soProjectMemberInvite, Op::soProjectMemberRemove, Op::soProjectMemberChangeOwner});
// Granted as a block: a pair of roles gets all five or none.
const QSet<Op> kToOther = Ops({Op::soMemberRemove, Op::soMemberEditInfo, Op::soMemberSetAdmin, Op::soMemberRemoveAdmin,
                               Op::soGroupEditInfo});

// Builds the rights in layers: the owner has the administrator's set and four more, while member
// and guest start again from the style operations. With no default in the switch, a role added
// later gets an empty set, and the comparison fails as soon as the document grants it something.
QSet<Op> TeamTable(Role ARole) {
  // Adding two sets gives their union. Granting administrator rights is left out here, although an
  // administrator has that operation towards members and guests in the next table; the two tables
  // are asked separately.
  QSet<Op> admin = kStyle + kProjectWork + kProjectMembers +
                   Ops({Op::soUserLib, Op::soMemberAdd, Op::soMemberRemove, Op::soMemberEditInfo, Op::soGroupEditInfo,
                        Op::soGroupAdd, Op::soGroupRemove, Op::soGroupMember, Op::soProjectCreate, Op::soProjectMember});
  switch (ARole) {
    case Role::erOwner:
      return admin + Ops({Op::soTeamManager, Op::soMemberSetAdmin, Op::soMemberRemoveAdmin, Op::soCompanyEditInfo});
    case Role::erAdmin:
      return admin;
    case Role::erMember:
      return kStyle + Ops({Op::soUserLib, Op::soProjectCreate, Op::soProjectMember});
    case Role::erGuest:
      return kStyle + Ops({Op::soProjectMember});
  }
  return {};
}

// Rights over others run strictly downwards. An owner acts on the three lower roles and an
// administrator on members and guests; nobody acts on an equal.
QSet<Op> TeamToOtherTable(Role ARole, Role ATarget) {
  const bool granted = (ARole == Role::erOwner && ATarget != Role::erOwner) ||
                       (ARole == Role::erAdmin && (ATarget == Role::erMember || ATarget == Role::erGuest));
  return granted ? kToOther : QSet<Op>();
}

// A project member has nine operations. The owner adds the three about members and the removal of
// the project, which makes thirteen.
QSet<Op> ProjectTable(PRole ARole) {
  const QSet<Op> member = Ops({Op::soProjectCreate, Op::soProjectPublish, Op::soProjectNotify, Op::soProjectShare,
                               Op::soProjectPassword, Op::soProjectCopyURL, Op::soProjectOpen, Op::soProjectRevision,
                               Op::soProjectMember});
  return ARole == PRole::prOwner ? member + kProjectMembers + Ops({Op::soProjectRemove}) : member;
}

// Of the four pairs of project roles one grants anything. Inviting is missing because it belongs
// to the owner's general rights above, where no target is named.
QSet<Op> ProjectToOtherTable(PRole ARole, PRole ATarget) {
  return ARole == PRole::prOwner && ATarget == PRole::prMember
             ? Ops({Op::soProjectMemberRemove, Op::soProjectMemberChangeOwner})
             : QSet<Op>();
}

// Casts the positions in the name table to enum values, so it relies on the values running from 0
// without gaps. A new value is covered as soon as it has a name.
template <typename E>
QList<E> All() {
  QList<E> values;
  for (qsizetype i = 0; i < EnumNames<E>().size(); ++i) values << static_cast<E>(i);
  return values;
}

// Goes through all combinations and compares for equality, so a right too many fails just as a
// missing one does.
TEST(PermissionTest, TheDefaultDocumentGrantsExactlyTheTablesForEveryRoleAndOperation) {
  const TEnterprisePermissionConfigManager config;
  for (const Role role : All<Role>()) {
    for (const Op op : All<Op>()) {
      // Names the role and operation in a failure message, which would otherwise show just two
      // differing booleans.
      SCOPED_TRACE(EnumNames<Role>()[int(role)].toStdString() + " " + EnumNames<Op>()[int(op)].toStdString());
      EXPECT_EQ(config.HaveTeamPermission(role, op), TeamTable(role).contains(op));
      for (const Role target : All<Role>())
        EXPECT_EQ(config.HaveTeamPermisionToOther(role, target, op), TeamToOtherTable(role, target).contains(op))
            << EnumNames<Role>()[int(target)].toStdString();
    }
  }
  for (const PRole role : All<PRole>()) {
    for (const Op op : All<Op>()) {
      SCOPED_TRACE(EnumNames<PRole>()[int(role)].toStdString() + " " + EnumNames<Op>()[int(op)].toStdString());
      EXPECT_EQ(config.HaveProjectPermission(role, op), ProjectTable(role).contains(op));
      for (const PRole target : All<PRole>())
        EXPECT_EQ(config.HaveProjectPermissionToOther(role, target, op), ProjectToOtherTable(role, target).contains(op));
    }
  }
}

TEST(PermissionTest, TheResourceIsTabIndentedCrLfXmlWithoutDeclarationInTheTablesOrder) {
  const QByteArray bytes = TPermissionDocument::DefaultDocument();
  EXPECT_TRUE(bytes.startsWith("<permission>\r\n\t<team>\r\n\t\t<role name=\"erOwner\">\r\n"));
  // Equal counts mean that each line feed has a carriage return before it.
  EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
  EXPECT_FALSE(bytes.contains("  "));
  EXPECT_FALSE(bytes.contains("state=\"0\""));
  // Each item carries state 1 and none carries 0, so the default document expresses a refusal by
  // leaving the item out.
  EXPECT_EQ(bytes.count("<item "), bytes.count("state=\"1\""));
  const TPermissionDocument document;
  QList<Role> team;
  for (const auto& entry : document.GetTeamList()) team << entry->FRole;
  EXPECT_EQ(team, (QList<Role>{Role::erOwner, Role::erAdmin, Role::erMember, Role::erGuest}));
  QList<PRole> project;
  for (const auto& entry : document.GetProjectList()) project << entry->FRole;
  EXPECT_EQ(project, (QList<PRole>{PRole::prOwner, PRole::prMember}));
  // Three target roles with five operations each give 15 items for the owner. The administrator
  // has two targets and so 10, and a member none.
  EXPECT_EQ(document.GetTeamList()[0]->ToOtherList().size(), 15u);
  EXPECT_EQ(document.GetTeamList()[1]->ToOtherList().size(), 10u);
  EXPECT_TRUE(document.GetTeamList()[2]->ToOtherList().empty());
}

TEST(PermissionTest, NamesMatchWithoutCaseAndUnknownNamesGiveTheFirstValue) {
  EXPECT_EQ(StrToEnum<Op>(QStringLiteral("SOPROJECTOPEN")), Op::soProjectOpen);
  EXPECT_EQ(StrToEnum<Op>(QString()), Op::soNone);
  // The first value here is the owner, the role with the most rights. A caller that must refuse
  // unknown names therefore can't go by the converted value alone.
  EXPECT_EQ(StrToEnum<Role>(QStringLiteral("erBoss")), Role::erOwner);
  EXPECT_EQ(StrToEnum<PRole>(QStringLiteral("prowner")), PRole::prOwner);
  // The first project role is the member, so an unknown name gives the weaker role here, unlike in
  // the team enum.
  EXPECT_EQ(StrToEnum<PRole>(QStringLiteral("x")), PRole::prMember);
}

TEST(PermissionTest, ReadingEdgeCasesOfADocument) {
  // Three role elements: a known name in capitals, an unknown name and no name at all. Just the
  // first becomes an entry.
  const TPermissionDocument document(QByteArray(R"(<permission><team>
      <role name="ERADMIN"><single><item operation="soGroupAdd"/><item operation="soGroupAdd" state="1"/>
        <item operation="soGroupRemove" state="1"/></single>
        <toOther><item targetTeamRole="erMember" operation="soMemberRemove" state="1"/></toOther></role>
      <role name="erBoss"><single><item operation="soTeamManager" state="1"/></single></role>
      <role><single><item operation="soTeamManager" state="1"/></single></role>
    </team></permission>)"));
  ASSERT_EQ(document.GetTeamList().size(), 1u);
  const TTeamOperationData& admin = *document.GetTeamList()[0];
  EXPECT_EQ(admin.FRole, Role::erAdmin);
  // The repeated operation is kept, so the two copies and the removal make 3 items. The first has
  // no state attribute and reads as 0.
  ASSERT_EQ(admin.SingleList().size(), 3u);
  EXPECT_EQ(admin.SingleList()[0].FState, 0);
  // The item names no project role, so this field holds the first value of that enum.
  EXPECT_EQ(admin.ToOtherList()[0].FTargetProjectRole, PRole::prMember);
  EXPECT_TRUE(document.GetProjectList().empty());

  // Hands the manager a document of its own, so that the answers of the checks can be tried on the
  // same edge cases.
  const TEnterprisePermissionConfigManager config(std::make_unique<TPermissionDocument>(QByteArray(R"(<permission>
      <team><role name="erAdmin"><single><item operation="soGroupAdd"/><item operation="soGroupAdd" state="1"/>
        <item operation="soGroupRemove" state="1"/></single></role>
        <role name="nobody"><single><item operation="soTeamManager" state="1"/></single></role></team>
      <project><role name="prOwner"><toOther><item targetProjectRole="prMember" operation="soProjectMemberRemove" state="1"/>
      </toOther></role></project></permission>)")));
  // The first item decides: the state-less copy refuses.
  EXPECT_FALSE(config.HaveTeamPermission(Role::erAdmin, Op::soGroupAdd));
  // The refusal of the repeated operation does not spread to the other item of the same role.
  EXPECT_TRUE(config.HaveTeamPermission(Role::erAdmin, Op::soGroupRemove));
  // A role element naming no role grants nothing, not even to the first role.
  EXPECT_FALSE(config.HaveTeamPermission(Role::erOwner, Op::soTeamManager));
  EXPECT_TRUE(config.HaveProjectPermissionToOther(PRole::prOwner, PRole::prMember, Op::soProjectMemberRemove));
  // A right towards a target is not a general right: the same operation is refused when no target
  // is given.
  EXPECT_FALSE(config.HaveProjectPermission(PRole::prOwner, Op::soProjectMemberRemove));

  const TPermissionDocument project(QByteArray(
      R"(<permission><project><role name="prOwner"><toOther><item operation="soProjectMemberRemove" state="1"/></toOther></role></project></permission>)"));
  // Without a target team role the field reads as the owner, again the first value of the enum.
  EXPECT_EQ(project.GetProjectList()[0]->ToOtherList()[0].FTargetTeamRole, Role::erOwner);
  EXPECT_THROW(TPermissionDocument(QByteArray("<permission><team>")), std::exception);
  // The braces matter: with parentheses the statement would be read as the declaration of a
  // function called QByteArray, and no document would be constructed.
  EXPECT_THROW(TPermissionDocument{QByteArray()}, std::exception);
}

TEST(PermissionTest, TheChecksEdgeCases) {
  const TEnterprisePermissionConfigManager c;
  EXPECT_TRUE(c.HaveTeamPermission(Role::erMember, Op::soProjectCreate));
  EXPECT_FALSE(c.HaveTeamPermission(Role::erGuest, Op::soProjectCreate));
  EXPECT_TRUE(c.HaveTeamPermission(Role::erGuest, Op::soProjectMember));
  // The same operation is granted towards a member and refused as a general right in the next
  // line, so a caller has to ask the check that fits its case.
  EXPECT_TRUE(c.HaveTeamPermisionToOther(Role::erAdmin, Role::erMember, Op::soMemberSetAdmin));
  EXPECT_FALSE(c.HaveTeamPermission(Role::erAdmin, Op::soMemberSetAdmin));
  EXPECT_FALSE(c.HaveTeamPermisionToOther(Role::erAdmin, Role::erAdmin, Op::soMemberRemove));
  EXPECT_FALSE(c.HaveTeamPermisionToOther(Role::erOwner, Role::erOwner, Op::soMemberEditInfo));
  EXPECT_FALSE(c.HaveTeamPermisionToOther(Role::erMember, Role::erGuest, Op::soMemberRemove));
  EXPECT_FALSE(c.HaveProjectPermission(PRole::prMember, Op::soProjectRemove));
  EXPECT_TRUE(c.HaveProjectPermission(PRole::prOwner, Op::soProjectRemove));
  EXPECT_TRUE(c.HaveProjectPermissionToOther(PRole::prOwner, PRole::prMember, Op::soProjectMemberChangeOwner));
  EXPECT_FALSE(c.HaveProjectPermissionToOther(PRole::prOwner, PRole::prOwner, Op::soProjectMemberRemove));
  // An unknown operation name converts to soNone, so granting it to any role would turn a misspelt
  // name into a right.
  for (const Role role : All<Role>()) EXPECT_FALSE(c.HaveTeamPermission(role, Op::soNone));
}

// Team role and project role are set separately, and each opens just its own checks.
TEST(PermissionTest, ANewManagerGrantsNothingUntilItsRolesAreSet) {
  TFeskEnterprisePermissionManager manager;
  // The owner is the first value of the role enum, so this refusal shows that an unset role is not
  // taken for that value.
  EXPECT_FALSE(manager.HaveTeamPermission(Op::soTeamManager));
  EXPECT_FALSE(manager.HaveTeamPermission(Op::soComStyleLibAdd));
  EXPECT_FALSE(manager.HaveTeamPermisionToOther(Role::erGuest, Op::soMemberRemove));
  EXPECT_FALSE(manager.HaveProjectPermission(Op::soProjectOpen));
  manager.SetUserRoleInfo(Role::erOwner);
  EXPECT_TRUE(manager.HaveTeamPermission(Op::soTeamManager));
  EXPECT_TRUE(manager.HaveTeamPermisionToOther(Role::erGuest, Op::soMemberRemove));
  // Even an owner of the team gets no project right until the project role is set too.
  EXPECT_FALSE(manager.HaveProjectPermission(Op::soProjectOpen));
  manager.SetUserProjectRoleInfo(PRole::prMember);
  EXPECT_TRUE(manager.HaveProjectPermission(Op::soProjectOpen));
  EXPECT_FALSE(manager.HaveProjectPermission(Op::soProjectRemove));
  EXPECT_FALSE(manager.HaveProjectPermissionToOther(PRole::prMember, Op::soProjectMemberRemove));
}

TEST(PermissionTest, RegisteredTheAccessManagerAsksTheDefaultDocument) {
  RegisterEnterprisePermissions();
  EXPECT_TRUE(IsPermissionAccessRegistered());
  GetAccessManager().SetUserRoleInfo(Role::erMember);
  GetAccessManager().SetUserProjectRoleInfo(PRole::prOwner);
  EXPECT_TRUE(GetAccessManager().HaveTeamPermission(Op::soProjectCreate, false));
  EXPECT_FALSE(GetAccessManager().HaveTeamPermission(Op::soTeamManager, false));
  EXPECT_TRUE(GetAccessManager().HaveProjectPermission(Op::soProjectRemove, false));
  // The registration is shared by the whole process and would stay in place for later tests. Once
  // it is gone, the operation granted above is refused although the user's role was not changed.
  UnRegisterEnterprisePermissions();
  EXPECT_FALSE(IsPermissionAccessRegistered());
  EXPECT_FALSE(GetAccessManager().HaveTeamPermission(Op::soProjectCreate, false));
}

}  // namespace
}  // namespace tavlo
