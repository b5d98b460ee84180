// A project file opened as the program opens one (read and write, so old
// formats are upgraded), every page and master loaded and measured, then the
// project saved in place and in full. Mutations reach into the entries: most
// inputs are the archive with one entry's bytes mutated, so the readers behind
// the archive see damaged XML rather than only a broken archive.
#include <QDir>

#include "document/config_files.h"
#include "document/document_globals.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "document/page_upgrade_environment.h"
#include "document/project_default_strategy.h"
#include "document/project_manager_factory.h"
#include "foundation/errors.h"
#include "fuzz_driver.h"

using namespace tavlo;

namespace {

QByteArray MutateEntries(const QByteArray& AInput, fuzz::TRandom& ARandom) {
  if (ARandom() % 4 == 0) return fuzz::MutateBytes(AInput, ARandom);
  QByteArray stream = AInput;
  TProjectDefaultDocumentStrategy zip;
  try {
    zip.BeforeSave(stream, TDocumentOpenMode::omReadWrite);
    const QStringList names = zip.GetFileNames();
    if (!names.isEmpty()) {
      const QString name = names[static_cast<qsizetype>(ARandom() % static_cast<quint64>(names.size()))];
      QByteArray bytes;
      zip.LoadResource(name, bytes);
      switch (ARandom() % 8) {
        case 0:  // the same bytes under a second name
          zip.AddResource(name + QStringLiteral(".copy"), bytes);
          break;
        case 1:
          zip.RemoveResource(name);
          break;
        default:
          zip.AddResource(name, fuzz::MutateBytes(bytes, ARandom));
      }
    }
    zip.AfterSave();
    return stream;
  } catch (const Exception&) {
    return fuzz::MutateBytes(AInput, ARandom);
  }
}

}  // namespace

void FuzzSetUp() {
  TProjectManagerFactory::RegisterFactoryClass<TProjectDefaultFactory>();
  SetCurrentProjectType(TFeskProjectType::ptPersonalProject);
  const QString temp = QDir::tempPath() + QStringLiteral("/fuzz-upgrade");
  QDir().mkpath(temp);
  PageUpgradeEnvironment().TempPath = [temp] { return temp; };
  fuzz::SetMutator(MutateEntries);
}

void FuzzOne(const QByteArray& AData) {
  QByteArray stream = AData;
  TFeskDocument document;
  document.Open(stream, TDocumentOpenMode::omReadWrite, QStringLiteral("Fuzz"));
  for (TFeskAbstractPage* page : AllPagesAndMasters(document)) {
    TFeskAbstractPageDocument* content = page->GetAbstractPageDocument();
    if (auto* pageContent = dynamic_cast<TFeskPageDocument*>(content)) {
      (void)pageContent->GetValidRectWithXML();
      (void)pageContent->GetPageSize();
    }
    (void)content->GetAllComIds();
    (void)page->GetThumb();
    page->SetIsModified(true);
  }
  document.Write(stream, false, true);
  QByteArray fresh;
  document.Write(fresh, true, true);
}
