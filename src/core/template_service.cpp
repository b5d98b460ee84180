/*
 * Gives callers one access point to the template service, with a stand-by object that answers
 * while none is registered. The category lookups go through GetTemplateManager on each call, so
 * they follow whichever manager is set at that moment. The version and address checks are
 * independent of the manager and decide whether a template or link may be opened.
 */
#include "core/template_service.h"

#include <QStringList>
#include <QUrl>

#include "foundation/message_strs.h"
#include "foundation/shell.h"

namespace tavlo {

namespace {

// Stands for the template service until the assets layer registers it.
class TNoTemplateManager final : public ITemplateManager {
 public:
  bool IsAvailable() const override { return false; }
  QList<TTemplateCategory> Categories(TTemplateCategoryKind) const override { return {}; }
  QList<TTemplateInfo> Templates() const override { return {}; }
  // The list callbacks are dropped without running, which fits their contract: the index did not
  // change.
  void RequestProjectTemplates(QObject*, TListProc) override {}
  void RequestPageTemplates(QObject*, TListProc) override {}
  void RequestSamples(QObject*, TListProc) override {}
  void CleanPageTemplateInfo() override {}
  void Download(QObject*, const TTemplateInfo&, TProgressProc, TDownloadProc onDone) override {
    // The failure is reported before Download returns, so a caller must be ready for its callback
    // during the call itself.
    if (onDone) onDone(TTemplateResult{-1, MessageStrs()[TFeskMessageID::msgTemplateUploadFailedHint]}, QString());
  }
  void Upload(QObject*, const QString& archive, TUploadProc onDone, const TTemplateUploadOptions&) override {
    if (onDone)
      onDone(archive, QString(), TTemplateResult{-1, MessageStrs()[TFeskMessageID::msgTemplateUploadFailedHint]});
  }
};

ITemplateManager* g_templates = nullptr;

// The numeric parts of "major.minor..."; empty when any part is not a number.
QList<int> VersionNumbers(const QString& version) {
  QList<int> numbers;
  for (const QString& part : version.split(QLatin1Char('.'))) {
    bool ok = false;
    const int n = part.toInt(&ok);
    // toInt ignores blanks around a number, hence the trim comparison. One bad part rejects the
    // whole version: "2.x" and "2." both give an empty list.
    if (!ok || n < 0 || part.trimmed() != part) return {};
    numbers.append(n);
  }
  return numbers;
}

bool NotNewerThan(const QString& version, const QList<int>& limit) {
  const QList<int> numbers = VersionNumbers(version);
  if (numbers.isEmpty()) return false;
  for (qsizetype i = 0; i < std::max(numbers.size(), limit.size()); ++i) {
    // Missing parts count as 0, so against a limit of 2.9 the version "2.9.0" is equal and passes,
    // "2.9.1" is newer, and "2.10" is newer because 10 is compared with 9 as a number.
    const int a = i < numbers.size() ? numbers[i] : 0;
    const int b = i < limit.size() ? limit[i] : 0;
    if (a != b) return a < b;
  }
  return true;
}

}  // namespace

void SetTemplateManager(ITemplateManager* manager) { g_templates = manager; }

ITemplateManager& GetTemplateManager() {
  static TNoTemplateManager none;
  return g_templates != nullptr ? *g_templates : none;
}

int FindTemplateCategoryID(TTemplateCategoryKind kind, const QString& title) {
  for (const TTemplateCategory& c : GetTemplateManager().Categories(kind))
    if (c.Title == title) return c.ID;
  return -1;
}

QString FindTemplateCategoryTitle(TTemplateCategoryKind kind, int id) {
  for (const TTemplateCategory& c : GetTemplateManager().Categories(kind))
    if (c.ID == id) return c.Title;
  return {};
}

TTemplateCategoryKind CategoryKindOf(TTemplateType type) {
  switch (type) {
    case TTemplateType::ttSampleTemplate:
      return TTemplateCategoryKind::tcSample;
    case TTemplateType::ttPageTemplate:
      return TTemplateCategoryKind::tcPage;
    case TTemplateType::ttProjectTemplate:
      break;
  }
  return TTemplateCategoryKind::tcTemplate;
}

bool IsTemplateVersionSupported(const QString& projectVersion, const QString& pageVersion) {
  return NotNewerThan(projectVersion, {2, 9}) && NotNewerThan(pageVersion, {5, 3});
}

bool OpenTemplateAddress(const QString& address) {
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  // A relative text such as "docs/page" can parse as valid but has no host, so it is refused here.
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
  return OpenURL(url.toString());
}

}  // namespace tavlo
