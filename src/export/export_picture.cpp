/*
 * Writes the pages of a node list as PNG or JPG pictures, one page per turn of the event loop.
 * ExportContent first plans the pages and their paths into FSteps; NextTurn then takes one step at
 * a time, and ExportStep gets the picture from the page cache, or has the editor load the page,
 * and hands plain values to a pool job. WritePicture runs on the pool and touches no member;
 * WriteDone comes back on the main thread, so FInFlight, FError and FTurnQueued need no lock.
 * TryFinish ends the export once NextTurn has stopped and no write is running.
 */
#include "export/export_picture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <utility>

#include "document/page_document.h"
#include "document/page_reading.h"
#include "document/page_tree.h"
#include "editor/page_cache.h"
#include "editor/page_worker.h"
#include "export/export_job.h"
#include "export/function_modules.h"
#include "export/export_names.h"
#include "foundation/conversions.h"
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "foundation/save_file.h"
#include "foundation/shell.h"

namespace tavlo {

namespace {

using M = TFeskMessageID;
constexpr float kMaxSide = 6000;

// The width of a page number, at least two: 7 pages give 2 digits, 120 pages give 3.
int DecimalDigits(int AValue) { return std::max(2, static_cast<int>(QString::number(AValue).size())); }

int PageCountBelow(const TFeskAbstractNode* ANode) {
  return ANode->GetAllNodeCount(false, false, TNodeDataTypes{TNodeDataType::ndtPageData});
}

bool IsFolderNode(const TFeskAbstractNode* ANode) {
  return ANode->NodeDataType() == TNodeDataType::ndtModuleData ||
         ANode->NodeDataType() == TNodeDataType::ndtMainModuleData;
}

QString FileError(const QString& APath, const QString& AReason) { return APath + QStringLiteral(": ") + AReason; }

// The folder a write goes to, made and checked: its real place (links
// resolved) stays under the real chosen folder.
void PrepareFolder(const QString& ARoot, const QString& ATarget) {
  const QString folder = QFileInfo(ATarget).absolutePath();
  if (!QDir().mkpath(folder)) throw EOlvarError(FileError(folder, QString::fromLocal8Bit(strerror(errno))));
  // Resolved only after mkpath, because canonicalFilePath is empty for a folder that does not
  // exist.
  const QString realRoot = QFileInfo(ARoot).canonicalFilePath();
  const QString realFolder = QFileInfo(folder).canonicalFilePath();
  if (realRoot.isEmpty() || (realFolder != realRoot && !IsPathInside(realRoot, realFolder))) {
    throw EOlvarError(FileError(ATarget, QStringLiteral("outside the chosen folder")));
  }
}

// An empty result stands for a file that cannot be opened; WritePicture turns it into its own
// error.
QByteArray ReadSource(const QString& APath) {
  QFile file(APath);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

}  // namespace

TExportPicture::~TExportPicture() = default;

void TExportPicture::Start() {
  if (FList.isEmpty()) return;
  QTimer::singleShot(0, this, [this] { DoStart(); });
}

// Lowers the scale so that neither side passes kMaxSide and the proportions stay: 1000 x 4000 at
// scale 2 would be 8000 high, so the result is min(6, 1.5) = 1.5, which gives 1500 x 6000. A size
// with an empty side keeps the scale it came with.
float TExportPicture::AdjustPageScale(const QSizeF& ASize, float AScale) {
  if (ASize.width() <= 0 || ASize.height() <= 0) return AScale;
  if (ASize.width() * AScale > kMaxSide || ASize.height() * AScale > kMaxSide) {
    return static_cast<float>(std::min(kMaxSide / ASize.width(), kMaxSide / ASize.height()));
  }
  return AScale;
}

// Only mobile and pad pages are limited; the others take the scale of the setting as it is. The
// size measured must include what will be drawn around the page, the shell frame and the parts out
// of bounds, or the finished picture could pass the limit.
float TExportPicture::PageScaleFor(TFeskPage* APage) {
  TFeskPageDocument* doc = APage->GetPageDocument();
  if (doc == nullptr) return FSetting.Scale;
  const TFeskPlatform platform = doc->GetFeskPlatform();
  if (platform != TFeskPlatform::MtMobile && platform != TFeskPlatform::MtPad) return FSetting.Scale;
  QSizeF size = doc->GetPageSize();
  if (FSetting.ShowFacade) {
    const QRectF insets = FPageWorker->ShellFramePadding();
    size += QSizeF(RoundHalfEvenInt(insets.left() + insets.width()), RoundHalfEvenInt(insets.top() + insets.height()));
  }
  if (FSetting.IncludOutComs) {
    const QRect valid = doc->GetValidRectWithXML();
    size = size.expandedTo(QSizeF(valid.width(), valid.height()));
  }
  return AdjustPageScale(size, FSetting.Scale);
}

// With serial numbers on and index sorting off, page 7 named "Home" becomes "07-Home" when FDigits
// is 2. When sorting by index, PlanPage has already put the index title in front, so no number is
// added. The extension is appended as it stands and must bring its own dot.
QString TExportPicture::GetExportFileName(const QString& AFolder, const QString& ATitle, int AIndex) {
  QString name = ATitle;
  if (FSetting.AutoAddSerialNumber && !FSetting.AutoSortPage) {
    name = QString::number(AIndex).rightJustified(FDigits, u'0') + u'-' + ATitle;
  }
  return AFolder + u'/' + name + FSetting.FileExtension;
}

void TExportPicture::DoProgress(TFeskAbstractNode* ANode) {
  TExportAlertBase::DoProgress(ANode);
  if (!FShowPrompt) return;
  const QString title = FormatArgs(Msg(M::msgExportExportingTitle), {QString::number(FSetting.TotalPages)});
  const QString count = QStringLiteral("%1 / %2").arg(FCurrentExportIndex).arg(FSteps.size());
  const QString info = FormatArgs(Msg(M::msgExportExportingInfo), {count}) + u'\n' + ANode->GetTreePath(QStringLiteral("/"));
  SetPrompt(title, info);
}

void TExportPicture::ExportContent() {
  // Lives for the whole export, so names stay unique across all folders; TryFinish drops it.
  FFileCounter = std::make_unique<TExportNameCounter>();
  FSteps.clear();
  FNextStep = 0;
  ExportNodes(FList, QDir::cleanPath(FSetting.FilePath));
  // Set before the timer, so that a WriteDone arriving first does not queue a second turn.
  FTurnQueued = true;
  QTimer::singleShot(0, this, [this] { NextTurn(); });
}

// Walks the tree depth first and only plans: no file or folder is made here. The index counts the
// page nodes of one list, so numbers start again at 1 in each folder.
void TExportPicture::ExportNodes(const TFeskNodeList& AList, const QString& AFolder) {
  int index = 0;
  for (TFeskAbstractNode* node : AList) {
    if (FIsCancel) return;
    if (node == nullptr) continue;
    // IsShowPageParentHidden lets a hidden node through so that the pages below it are reached;
    // PlanPage still leaves the hidden page itself out unless IShowHidePage is set.
    if (!FSetting.IShowHidePage && !FSetting.IsShowPageParentHidden && !node->IsShowNode()) continue;
    const int below = PageCountBelow(node);
    if (node->NodeDataType() == TNodeDataType::ndtPageData) {
      ++index;
      if (FSetting.IncludeChildPage && below > 0) {
        FDigits = DecimalDigits(below);
        const bool byIndex = FSetting.AutoAddSerialNumber && FSetting.AutoSortPage;
        // A page with pages below it goes into a folder named after it, with number 0, which its
        // children leave free by counting from 1. When named by index title it stays beside that
        // folder instead.
        PlanPage(node, byIndex ? AFolder : AFolder + u'/' + SafePathComponent(node->Title()), 0);
      } else {
        PlanPage(node, AFolder, index);
      }
    }
    if (FSetting.IncludeChildPage || IsFolderNode(node)) {
      // GetExportFileName pads with whatever FDigits holds at that moment, so it must be set
      // before descending.
      FDigits = DecimalDigits(below);
      // This reserves a name only, so a second "Login" in the same folder becomes "Login(1)". The
      // folder itself is made by PrepareFolder when a picture is written into it, and a branch
      // without pictures leaves none.
      const QString folder = FFileCounter->GetUniqueName(AFolder + u'/' + SafePathComponent(node->Title()), QString());
      const bool expanded = node->IsExpanded();
      ExportNodes(node->GetNodeItems(), folder);
      node->SetIsExpanded(expanded);
    }
  }
}

void TExportPicture::PlanPage(TFeskAbstractNode* ANode, const QString& AFolder, int AIndex) {
  auto* page = dynamic_cast<TFeskPage*>(ANode);
  if (page == nullptr) return;
  if (!ANode->IsShowNode() && !FSetting.IShowHidePage) return;
  QString title = ANode->Title();
  if (FSetting.AutoAddSerialNumber && FSetting.AutoSortPage && !ANode->GetIndexTitle().isEmpty()) {
    // Joined before SafePathComponent, so that the index title is cleaned along with the title.
    title = ANode->GetIndexTitle() + u' ' + title;
  }
  // The 200-byte limit applies to the title alone; serial number, "(n)" and extension come on top
  // of it.
  const QString path =
      FFileCounter->GetUniqueName(GetExportFileName(AFolder, SafePathComponent(title), AIndex), FSetting.FileExtension);
  if (!IsPathInside(FSetting.FilePath, path)) throw EOlvarError(FileError(path, QStringLiteral("outside the chosen folder")));
  FSteps.append({page, path});
}

// Starts at most one page, then queues itself again, which lets the window handle its events
// between pages. An error, a cancel or the end of FSteps sets FContentDone, after which no page is
// started, though writes already running still finish.
void TExportPicture::NextTurn() {
  FTurnQueued = false;
  if (FContentDone) return;
  if (FPageWorkerGuard == nullptr && !FError) {
    FError = std::make_exception_ptr(EOlvarError(Msg(M::msgCreateBitmapError)));
  }
  if (FError || FIsCancel || FNextStep >= FSteps.size()) {
    FContentDone = true;
    TryFinish();
    return;
  }
  // The pool is full: a finished write asks for the next turn.
  if (FInFlight >= kMaxInFlight) return;
  const TPageStep step = FSteps.at(FNextStep++);
  try {
    if (TryReadPage(step.Page) == nullptr) {
      FUnreadable << step.Page->Title();
    } else if (!ExportStep(step)) {
      FBadPages << step.Page->Title();
    }
  } catch (const std::exception&) {
    // A page whose stored XML cannot be read: named at the end, the others go on.
    FBadPages << step.Page->Title();
  } catch (...) {
    // Unlike the page errors above, this ends the export: the next turn sees FError and stops.
    FError = std::current_exception();
  }
  FTurnQueued = true;
  QTimer::singleShot(0, this, [this] { NextTurn(); });
}

bool TExportPicture::ExportStep(const TPageStep& AStep) {
  TFeskPage* page = AStep.Page;
  // Raised before DoProgress, so the count shown includes the page being started.
  ++FCurrentExportIndex;
  DoProgress(page);
  FPageScale = PageScaleFor(page);
  TFeskPageCacheQueryParameter query(page);
  query.FTransparent = FSetting.Transprant;
  query.FOnlyContent = !FSetting.ShowFacade;
  query.FScale = FPageScale;
  query.FIncludeBorder = FSetting.AddBorder;
  query.FIncludeOverBoundsCom = FSetting.IncludOutComs;
  query.FIncludeComment = FSetting.IncludeCommentComs;
  query.FIncludeOverBoundsCommentCom = FSetting.IncludeOutCommentComs;
  query.FIsEffectiveArea = FSetting.IsEffectiveArea;
  query.FMargin = FSetting.Margin;
  query.FShellOS = FSetting.ShellOS == TShellOS::SoIOS ? TPageCacheShellOS::SoIOS : TPageCacheShellOS::SoAndroid;
  query.FShellDrawMode = FSetting.ShellDrawMode == TShellDrawMode::SmWireframe ? TPageCacheShellDrawMode::SmWireframe
                                                                                 : TPageCacheShellDrawMode::SmNormal;
  query.FWidth = static_cast<float>(FSetting.CustomWidth);
  TFeskCacheManager* cache = GetCacheManager();
  // A page that cannot be opened or pictured (damaged XML, say) is named at
  // the end; the other pages are still written.
  std::unique_ptr<TFeskPageCache> entry;
  const auto find = [&] {
    try {
      if (cache != nullptr) entry = cache->FindPageCache(query, true, true);
    } catch (const std::exception&) {
      entry.reset();
    }
  };
  find();
  // A miss the window did not open (or the page it opened with, which may not
  // picture until loaded anew): the editor loads the page itself, once.
  if (entry == nullptr && FPageWorkerGuard != nullptr) {
    bool loaded = false;
    try {
      // A load counts only when the editor has really ended up on this page.
      loaded = FPageWorker->LoadPage(page, false, true) && FPageWorker->GetCurrentPage() == page;
    } catch (const std::exception&) {
      loaded = false;
    }
    if (loaded) find();
  }
  if (entry == nullptr) return false;
  TPictureWrite write;
  write.Root = FSetting.FilePath;
  write.Target = AStep.Path;
  write.Quality = FSetting.Quality;
  // A non-null entry proves that cache is set, since find() fills it from there alone.
  const QString source = cache->SafeFilePath(page->ID());
  std::shared_ptr<TFeskPageCache> drawn;
  if (entry->IsUnwritten()) {
    // Freshly drawn: the pool encodes it once, for the cache and the file.
    write.Image = entry->GetBitmap();
    if (write.Image.isNull()) return false;
    write.CacheFile = source;
    write.EntryFile = entry->CacheFilePath();
    write.EntryBytes = entry->CacheFileBytes();
    // The file changes under the old entry: nothing matches it meanwhile.
    cache->Forget(page->ID());
    // Kept alive by the job's callback, because WriteDone registers this entry once its files are
    // written.
    drawn = std::move(entry);
  } else if (!entry->FEncrypt && !source.isEmpty() && QFileInfo(source).isFile()) {
    // Only the path is passed on, so reading and decoding happen on the pool, not on the main
    // thread.
    write.SourceFile = source;
  } else {
    write.Image = entry->GetSnapBitmap();
    if (write.Image.isNull()) return false;
  }
  // Each rise is matched by one WriteDone, which runs for a failed write too.
  ++FInFlight;
  RunExportJob<bool>(
      this, [write](TExportJobProgress&) { return WritePicture(write); },
      [this, drawn](std::optional<bool> ACached, std::exception_ptr AError) {
        WriteDone(drawn, ACached.value_or(false), AError);
      });
  return true;
}

// Adds the fresh entry to the cache only if both of its files were saved and its manager is still
// the current one. The first error is kept and later ones are dropped.
void TExportPicture::WriteDone(const std::shared_ptr<TFeskPageCache>& AEntry, bool ACached, std::exception_ptr AError) {
  --FInFlight;
  if (AEntry != nullptr && ACached && AEntry->Manager() == GetCacheManager()) {
    AEntry->Manager()->AddWrittenCache(AEntry.get());
  }
  if (AError && !FError) FError = AError;
  if (FContentDone) {
    TryFinish();
  } else if (!FTurnQueued) {
    FTurnQueued = true;
    QTimer::singleShot(0, this, [this] { NextTurn(); });
  }
}

// Called from NextTurn and from WriteDone, since either may come last; it returns early until both
// the planning loop and the writes are done.
void TExportPicture::TryFinish() {
  if (!FContentDone || FInFlight > 0 || !FIsRuning) return;
  FFileCounter.reset();
  NameUnreadablePages(std::exchange(FUnreadable, {}));
  // The bad pages become the final error only if nothing worse happened, and before the next test,
  // so the folder is not opened when a page failed.
  if (!FError && !FBadPages.isEmpty()) {
    FError = std::make_exception_ptr(EOlvarError(Msg(M::msgCreateBitmapError) + u' ' + FBadPages.join(QStringLiteral(", "))));
  }
  if (!FError && !FIsCancel && FSetting.CompleteOpenFolder) TFunctionModules::ShowExported(FSetting.FilePath);
  Finish(FError);
}

// Runs on a pool thread. A Quality below 0 means PNG, and 0 or more means JPG at that quality. The
// result says whether the cache files were saved, not whether the export worked: a failed export
// throws.
bool TExportPicture::WritePicture(const TPictureWrite& AWrite) {
  if (!IsPathInside(AWrite.Root, AWrite.Target)) {
    throw EOlvarError(FileError(AWrite.Target, QStringLiteral("outside the chosen folder")));
  }
  const QString failure = Msg(M::msgCreateBitmapError) + u' ' + QFileInfo(AWrite.Target).fileName();
  QByteArray bytes;
  QImage image = AWrite.Image;
  bool cached = false;
  if (!AWrite.CacheFile.isEmpty() && !image.isNull()) {
    // The same bytes the cache keeps; a JPG is made from them as from a cached page.
    bytes = TFeskPageCache::EncodePng(image);
    if (bytes.isEmpty()) throw Exception(failure);
    // The entry file follows only when the picture is in place. A failure here just returns false,
    // and the export file is still written.
    cached = SaveFileAtomically(AWrite.CacheFile, bytes) && !AWrite.EntryFile.isEmpty() &&
             SaveFileAtomically(AWrite.EntryFile, AWrite.EntryBytes);
    if (AWrite.Quality >= 0 && !image.loadFromData(bytes, "PNG")) throw Exception(failure);
  } else if (!AWrite.SourceFile.isEmpty()) {
    bytes = ReadSource(AWrite.SourceFile);
    // Reads the header only, so a PNG that is copied unchanged is not decoded.
    QBuffer probe(&bytes);
    QImageReader reader(&probe, "png");
    if (bytes.isEmpty() || !reader.canRead() || !reader.size().isValid()) throw Exception(failure);
    if (AWrite.Quality >= 0 && !image.loadFromData(bytes, "PNG")) throw Exception(failure);
  }
  // Comes after the picture has been checked, so a source that cannot be read leaves no new folder
  // behind.
  PrepareFolder(AWrite.Root, AWrite.Target);
  QSaveFile file(AWrite.Target);
  if (!file.open(QIODevice::WriteOnly)) throw EOlvarError(FileError(AWrite.Target, file.errorString()));
  // PNG bytes already at hand go out unchanged; a snapshot without bytes, or a JPG, is encoded
  // below.
  if (AWrite.Quality < 0 && !bytes.isEmpty()) {
    if (file.write(bytes) != bytes.size()) throw EOlvarError(FileError(AWrite.Target, file.errorString()));
  } else {
    QImage out = image;
    const char* format = "png";
    if (AWrite.Quality >= 0) {
      // JPG has no transparency: the picture goes over white.
      out = QImage(image.size(), QImage::Format_RGB32);
      out.fill(Qt::white);
      QPainter painter(&out);
      painter.drawImage(0, 0, image);
      painter.end();
      format = "jpeg";
    }
    QImageWriter writer(&file, format);
    if (AWrite.Quality >= 0) writer.setQuality(AWrite.Quality);
    if (!writer.write(out)) throw EOlvarError(FileError(AWrite.Target, writer.errorString()));
  }
  // QSaveFile puts the file in place only here, so a throw before this leaves an earlier file of
  // that name as it was.
  if (!file.commit()) throw EOlvarError(FileError(AWrite.Target, file.errorString()));
  return cached;
}

}  // namespace tavlo
