/*
 * Turns a template's ID and title into places on disk, and makes templates, their clones and the
 * TTemplateInfo view of them. Both path builders refuse an unfit ID, then check that the finished
 * path still lies below the kind folder, and give an empty string otherwise; IsSafe, IsDownload
 * and ToInfo rest on that answer. Folders are created only through WithFolder, so asking whether a
 * template is downloaded leaves the disk as it was. Clone copies the shared fields itself and
 * leaves the rest to CopyOwnFields.
 */
#include "assets/templates/template_objects.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "foundation/app_folders.h"

namespace tavlo {

namespace {

QString TemplateKindFolder(const QString& AKind) {
  return QDir::cleanPath(GetTemplatesPath() + QLatin1Char('/') + AKind);
}

// Whether APath, resolved, lies below AFolder.
bool LiesUnder(const QString& APath, const QString& AFolder) {
  // The closing slash keeps siblings out: "/t/page2/x" starts with "/t/page" but not with
  // "/t/page/".
  const QString folder = QDir::cleanPath(QFileInfo(AFolder).absoluteFilePath()) + QLatin1Char('/');
  return QDir::cleanPath(QFileInfo(APath).absoluteFilePath()).startsWith(folder);
}

}  // namespace

bool IsSafeTemplateID(const QString& AID) {
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]+$"));
  return pattern.match(AID).hasMatch();
}

QString SafeTemplateFileName(const QString& ATitle) {
  static const QString reserved = QStringLiteral("/\\:*?\"<>|");
  QString name;
  name.reserve(ATitle.size());
  for (const QChar c : ATitle) name.append(reserved.contains(c) || c.unicode() < 0x20 ? QLatin1Char('_') : c);
  // The title "../a" is ".._a" after the loop above and "___a" after this one.
  for (qsizetype i = 0; i < name.size() && name[i] == QLatin1Char('.'); ++i) name[i] = QLatin1Char('_');
  return name.isEmpty() ? QStringLiteral("_") : name;
}

QDateTime ParseServiceDateTime(const QString& AText) {
  QDateTime time = QDateTime::fromString(AText.trimmed(), Qt::ISODateWithMs);
  if (!time.isValid()) return {};
  // A text without a zone parses as local time. Relabelling it keeps its clock reading, where
  // toUTC alone would shift it by the machine's offset. A text with an offset skips this:
  // 14:03:22+02:00 becomes 12:03:22.
  if (time.timeSpec() == Qt::LocalTime) time.setTimeSpec(Qt::UTC);
  time = time.toUTC();
  const QTime t = time.time();
  time.setTime(QTime(t.hour(), t.minute(), t.second()));
  return time;
}

bool TAbstractTemplate::IsDownload() const {
  const QString path = FilePath();
  return !path.isEmpty() && QFileInfo(path).isFile();
}

bool TAbstractTemplate::IsSafe() const { return !FilePath().isEmpty() && !ThumbPath().isEmpty(); }

// A page template with ID "12" and title "a/b" gets page/12/a_b.tvlx in the templates folder. The
// folder per ID keeps equal titles apart.
QString TAbstractTemplate::FilePath() const {
  if (KindFolder().isEmpty() || !IsSafeTemplateID(ID)) return {};
  const QString folder = TemplateKindFolder(KindFolder());
  const QString path = folder + QLatin1Char('/') + ID + QLatin1Char('/') + SafeTemplateFileName(Title) + FileExtension();
  return LiesUnder(path, folder) ? path : QString();
}

// Built from the ID alone, so a changed title still finds its thumbnail.
QString TAbstractTemplate::ThumbPath() const {
  if (KindFolder().isEmpty() || !IsSafeTemplateID(ID)) return {};
  const QString folder = TemplateKindFolder(KindFolder());
  const QString path = folder + QStringLiteral("/thumb/") + ID + QStringLiteral(".png");
  return LiesUnder(path, folder) ? path : QString();
}

QString TAbstractTemplate::WithFolder(const QString& APath) {
  if (!APath.isEmpty() && !QFileInfo(APath).isDir()) QDir().mkpath(QFileInfo(APath).absolutePath());
  return APath;
}

// A field added to the base class must be copied here too, or clones lose it.
std::unique_ptr<TAbstractTemplate> TAbstractTemplate::Clone() const {
  std::unique_ptr<TAbstractTemplate> copy = Create();
  copy->ID = ID;
  copy->Title = Title;
  copy->TemplateWidth = TemplateWidth;
  copy->TemplateHeight = TemplateHeight;
  copy->IsLandscape = IsLandscape;
  copy->TemplatePlatform = TemplatePlatform;
  copy->Description = Description;
  copy->Author = Author;
  copy->ProjectVersion = ProjectVersion;
  copy->PageVersion = PageVersion;
  copy->ThumbURL = ThumbURL;
  copy->ViewURL = ViewURL;
  copy->IsEmpty = IsEmpty;
  copy->AddTime = AddTime;
  copy->UpdateTime = UpdateTime;
  copy->CopyOwnFields(*this);
  return copy;
}

TTemplateInfo TAbstractTemplate::ToInfo() const {
  TTemplateInfo info;
  info.ID = ID;
  info.Title = Title;
  info.Author = Author;
  info.TemplateType = TemplateType();
  info.Platform = TemplatePlatform;
  info.IsLandscape = IsLandscape;
  info.ProjectVersion = ProjectVersion;
  info.PageVersion = PageVersion;
  info.PreviewURL = ViewURL;
  info.Width = TemplateWidth;
  info.Height = TemplateHeight;
  if (const auto* project = dynamic_cast<const TProjectLikeTemplate*>(this)) info.CategoryID = project->CategoryID;
  // The page dialog files page templates under their function.
  if (const auto* page = dynamic_cast<const TPageTemplate*>(this)) info.CategoryID = page->FuncID;
  if (IsDownload()) info.LocalFile = FilePath();
  return info;
}

void TProjectLikeTemplate::CopyOwnFields(const TAbstractTemplate& ASource) {
  // Clone calls this on an object made by the source's own Create, so both are of one class and
  // the cast holds.
  const auto& source = static_cast<const TProjectLikeTemplate&>(ASource);
  PageCount = source.PageCount;
  CategoryID = source.CategoryID;
}

void TPageTemplate::CopyOwnFields(const TAbstractTemplate& ASource) {
  const auto& source = static_cast<const TPageTemplate&>(ASource);
  LayoutID = source.LayoutID;
  FuncID = source.FuncID;
}

std::unique_ptr<TAbstractTemplate> CreateTemplate(TTemplateType AType) {
  switch (AType) {
    case TTemplateType::ttProjectTemplate:
      return std::make_unique<TProjectTemplate>();
    case TTemplateType::ttPageTemplate:
      return std::make_unique<TPageTemplate>();
    case TTemplateType::ttSampleTemplate:
      break;
  }
  // Samples, and a value outside the enumeration, end up here, so the result is never null.
  return std::make_unique<TSampleTemplate>();
}

}  // namespace tavlo
