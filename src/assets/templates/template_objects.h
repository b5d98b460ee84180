#pragma once

// One template of the template service and the places on disk where its
// downloaded file and thumbnail live.

#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

#include "core/template_service.h"
#include "foundation/option_types.h"

namespace tavlo {

// A category of the service, of one kind.
struct TTemplateTypeIDItem {
  TTemplateCategoryKind ItemType = TTemplateCategoryKind::tcTemplate;
  int ID = 0;
  QString TypeTitle;
};

class TAbstractTemplate {
 public:
  virtual ~TAbstractTemplate() = default;

  QString ID;
  QString Title;
  int TemplateWidth = 0;
  int TemplateHeight = 0;
  bool IsLandscape = false;
  TFeskPlatform TemplatePlatform = TFeskPlatform::MtMobile;
  QString Description;
  QString Author;
  QString ProjectVersion;
  QString PageVersion;
  QString ThumbURL;
  QString ViewURL;
  // UTC, whole seconds.
  QDateTime AddTime;
  QDateTime UpdateTime;
  // A blank start: no files.
  bool IsEmpty = false;

  virtual TTemplateType TemplateType() const = 0;
  // The downloaded file and the thumbnail. Asking creates the folder that holds
  // the file. Empty when the template's ID or title could lead outside its kind
  // folder (IsSafe false), and for the base class.
  QString LocalFilePath() const { return WithFolder(FilePath()); }
  QString LocalThumbPath() const { return WithFolder(ThumbPath()); }
  bool IsDownload() const;
  // Whether the ID is made of letters, digits, "_" and "-" only and both paths
  // stay inside the kind folder.
  bool IsSafe() const;
  std::unique_ptr<TAbstractTemplate> Clone() const;
  // The view the dialogs work with.
  TTemplateInfo ToInfo() const;

 protected:
  // The folder in the templates folder and the file extension of the kind;
  // empty for the base class.
  virtual QString KindFolder() const { return {}; }
  virtual QString FileExtension() const { return {}; }
  virtual std::unique_ptr<TAbstractTemplate> Create() const = 0;
  virtual void CopyOwnFields(const TAbstractTemplate&) {}

 private:
  // The paths without creating anything; empty when unsafe.
  QString FilePath() const;
  QString ThumbPath() const;
  static QString WithFolder(const QString& APath);
};

// Project templates and samples share their extra fields.
class TProjectLikeTemplate : public TAbstractTemplate {
 public:
  int PageCount = 0;
  int CategoryID = 0;

 protected:
  void CopyOwnFields(const TAbstractTemplate& ASource) override;
};

class TSampleTemplate final : public TProjectLikeTemplate {
 public:
  TTemplateType TemplateType() const override { return TTemplateType::ttSampleTemplate; }

 protected:
  QString KindFolder() const override { return QStringLiteral("sample"); }
  QString FileExtension() const override { return QStringLiteral(".tvlp"); }
  std::unique_ptr<TAbstractTemplate> Create() const override { return std::make_unique<TSampleTemplate>(); }
};

class TProjectTemplate final : public TProjectLikeTemplate {
 public:
  TTemplateType TemplateType() const override { return TTemplateType::ttProjectTemplate; }

 protected:
  QString KindFolder() const override { return QStringLiteral("project"); }
  QString FileExtension() const override { return QStringLiteral(".tvlp"); }
  std::unique_ptr<TAbstractTemplate> Create() const override { return std::make_unique<TProjectTemplate>(); }
};

class TPageTemplate final : public TAbstractTemplate {
 public:
  int LayoutID = 0;
  int FuncID = 0;
  TTemplateType TemplateType() const override { return TTemplateType::ttPageTemplate; }

 protected:
  QString KindFolder() const override { return QStringLiteral("page"); }
  QString FileExtension() const override { return QStringLiteral(".tvlx"); }
  std::unique_ptr<TAbstractTemplate> Create() const override { return std::make_unique<TPageTemplate>(); }
  void CopyOwnFields(const TAbstractTemplate& ASource) override;
};

using TTemplateList = std::vector<std::unique_ptr<TAbstractTemplate>>;

// A new template of the kind.
std::unique_ptr<TAbstractTemplate> CreateTemplate(TTemplateType AType);
// The title as a file name: separators, reserved characters and control
// characters become "_", leading dots too; never empty.
QString SafeTemplateFileName(const QString& ATitle);
// Whether the text may name a template's folder.
bool IsSafeTemplateID(const QString& AID);
// The text of a service date-time ("2019-03-05T14:03:22Z", an offset, or no
// zone, which counts as UTC) as UTC to the second; invalid when it is none.
QDateTime ParseServiceDateTime(const QString& AText);

}  // namespace tavlo
