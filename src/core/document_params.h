#pragma once

// The parameter objects a project document holds.

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "core/document_types.h"
#include "core/editor_records.h"
#include "core/editor_types.h"
#include "platform/alpha_color.h"

namespace tavlo {

class TColorValue;

class TFeskParamBase {
 public:
  virtual ~TFeskParamBase() = default;
};

// The format the project's pages are written in.
class TFeskPageParam : public TFeskParamBase {
 public:
  QString Version;
  QString MinAllowVersion;

  void Assign(const TFeskPageParam& other);
  bool IsEqual(const TFeskPageParam& other) const;
};

class TFeskProjectParam : public TFeskParamBase {
 public:
  QString ID;
  QString Title;
  QString Version;
  QString MinAllowVersion;
  TFeskProjectType ProjectType = TFeskProjectType::ptPersonalProject;
  TFeskProjectParams Params;
  // The legacy file name recorded by the index upgrade.
  QString Filename_2_2_8_version;

  void Assign(const TFeskProjectParam& other);
  bool IsEqual(const TFeskProjectParam& other) const;
};

// The project's favourite colours.
class TFeskColorParams : public TFeskParamBase {
 public:
  TFeskColorParams();
  ~TFeskColorParams() override;

  const QString& Version() const { return FVersion; }
  void SetVersion(const QString& v) { FVersion = v; }
  const std::vector<std::unique_ptr<TColorValue>>& FavoriteColors() const {
    return FFavoriteColors;
  }
  // The colour boxes show and edit the list in place.
  std::vector<std::unique_ptr<TColorValue>>& FavoriteColors() { return FFavoriteColors; }
  // Takes ownership.
  void AddFavoriteColor(std::unique_ptr<TColorValue> color);
  void ClearFavoriteColors();

  // Takes the other's version and adds clones of its colours to the list.
  void Assign(const TFeskColorParams& other);
  bool IsEqual(const TFeskColorParams& other) const;

 private:
  QString FVersion;
  std::vector<std::unique_ptr<TColorValue>> FFavoriteColors;
};

// Preview settings; each setter that changes a value calls OnChange.
class TFeskPreviewParam : public TFeskParamBase {
 public:
  std::function<void(TFeskPreviewParam*)> OnChange;

  bool IsDisplayComment() const { return FIsDisplayComment; }
  bool IsDisplayLink() const { return FIsDisplayLink; }
  bool IsDisplayRemark() const { return FIsDisplayRemark; }
  bool IsDisplayHoverLink() const { return FIsDisplayHoverLink; }
  TShellDrawMode ShellDrawMode() const { return FShellDrawMode; }
  TAlphaColor BackgroundColor() const { return FBackgroundColor; }
  bool IsShowControllerPanel() const { return FIsShowControllerPanel; }
  TShellOS ShellOS() const { return FShellOS; }
  const QString& Version() const { return FVersion; }
  bool IsShowPreviewTools() const { return FIsShowPreviewTools; }

  void SetIsDisplayComment(bool v) { Change(FIsDisplayComment, v); }
  void SetIsDisplayLink(bool v) { Change(FIsDisplayLink, v); }
  void SetIsDisplayRemark(bool v) { Change(FIsDisplayRemark, v); }
  void SetIsDisplayHoverLink(bool v) { Change(FIsDisplayHoverLink, v); }
  void SetShellDrawMode(TShellDrawMode v) { Change(FShellDrawMode, v); }
  void SetBackgroundColor(TAlphaColor v) { Change(FBackgroundColor, v); }
  void SetIsShowControllerPanel(bool v) { Change(FIsShowControllerPanel, v); }
  void SetShellOS(TShellOS v) { Change(FShellOS, v); }
  void SetVersion(const QString& v) { FVersion = v; }
  void SetIsShowPreviewTools(bool v) { Change(FIsShowPreviewTools, v); }

  // Copies the nine settings, not the version, without calling OnChange.
  void Assign(const TFeskPreviewParam& other);
  bool IsEqual(const TFeskPreviewParam& other) const;

 private:
  template <typename T>
  void Change(T& field, const T& value) {
    if (field == value) return;
    field = value;
    if (OnChange) OnChange(this);
  }

  bool FIsDisplayComment = false;
  bool FIsDisplayLink = false;
  bool FIsDisplayRemark = false;
  bool FIsDisplayHoverLink = false;
  TShellDrawMode FShellDrawMode = TShellDrawMode::SmNormal;
  TAlphaColor FBackgroundColor = 0;
  bool FIsShowControllerPanel = false;
  TShellOS FShellOS = TShellOS::SoIOS;
  QString FVersion;
  bool FIsShowPreviewTools = false;
};

// A member of a team project as the project services list it.
struct TEnterpriseMemberInfo {
  QString FEmail;
  QString FName;
  qint32 FID = 0;
  QString FRole;
  // From a JSON object: "id", "email", "name", "role", each only when present.
  static TEnterpriseMemberInfo CreateFrom(const nlohmann::ordered_json& AJson);
};

// The team data of a team project.
class TFeskEnterpriseParam : public TFeskParamBase {
 public:
  QString SyncID;
  qint32 SyncVersion = 0;
  QList<TEnterpriseMemberInfo> MemberList;
  bool IsModified = false;
  qint32 Author = 0;
  QDateTime CreateTime;
  bool IsProjectTileModified = false;

  // The name of the first member with that ID; "未知" when none.
  QString GetAuthorName(qint32 memberID) const;
  bool HasMember(qint32 memberID) const;  // test seam: kept for the tests.
};

}  // namespace tavlo
