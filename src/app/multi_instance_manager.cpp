/*
 * Lets running instances of the program share state through one XML text in a shared block guarded
 * by a named lock. Four services hold the process, user, project and port parts in memory, and the
 * manager fills them from the block and writes all four back together. A change in a service calls
 * its save callback, which rebuilds the whole text. Since a write stores only what this instance
 * holds in memory, a read has to come first to pick up the entries of the others. Sockets tell
 * which instances still live and carry activate and open requests between them.
 */
#include "app/multi_instance_manager.h"

#include "app/open_request.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <pugixml.hpp>
#include <sstream>

#include "foundation/app_folders.h"
#include "foundation/conversions.h"
#include "foundation/error_report.h"
#include "foundation/logger.h"
#include "foundation/xml_utils.h"
#include "platform/instance_ipc.h"

namespace tavlo {

namespace {

constexpr int kLockWaitMs = 2000;
// Handed to the liveness probe as well as to the activate and open requests, so raising it
// lengthens the wait for each silent peer.
constexpr int kPeerAnswerMs = 1000;
constexpr int kRandCodeLength = 10;
// This name and the mutex name are joined to the instance folder. Instances meet only if they
// build the same two paths, so changing either one cuts a new build off from those already
// running.
constexpr char kBlockName[] = "A53A0424-7B88-43A4-BF68-FC3D3F78210F";
constexpr char kMutexName[] = "Tavlo-multi-F44386C5-6288-4264-9A42-AA176AFC816E";
constexpr char kCleanMarkerName[] = "0C06D5D4-4A09-45A8-8ADD-6DF5D4DB9226.msg";

// IDs read from the block are untrusted: only positive process IDs count.
qint64 ReadInstanceID(const pugi::xml_node& node) {
  const qint64 id = GetAttrInt64(node, QStringLiteral("handle"), 0);
  // Zero stands for "no instance": a missing attribute, a negative number and 2147483648, one
  // above the qint32 maximum, all end up as 0.
  return id > 0 && id <= std::numeric_limits<qint32>::max() ? id : 0;
}

// The absolute form of a path; a relative one would mean another file to an
// instance started in another folder.
QString AbsolutePath(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// The same file whichever way it is named; letter case does not count.
QString ComparablePath(const QString& path) {
  // canonicalFilePath resolves links but returns an empty string when the file does not exist. The
  // absolute path stands in then, so a deleted or not yet saved project can still be matched.
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return (canonical.isEmpty() ? AbsolutePath(path) : canonical).toCaseFolded();
}

}  // namespace

const QList<int>& PreviewPortTable() {
  static const QList<int> table = {6568, 6569, 6560, 6561, 6562, 6563, 6564, 6565, 6567, 6568,
                                   6569, 6570, 6572, 6573, 6574, 6575, 6576, 6577, 6578, 6579,
                                   6580, 6581, 6582, 6583, 6584, 6485, 6586, 6587, 6588, 6589,
                                   6590, 6591, 6592, 6593, 6594, 6595, 6596, 6597, 6598, 6599};
  return table;
}

// ---- user service ----

TUserServiceImp::TUserServiceImp() : FRandCode(MakeRandomCode(kRandCodeLength)) {}

// Relies on ReadXml having just filled the FConfig fields. A logout elsewhere is taken over at
// once, while a login elsewhere reaches FHasLogin only through SetUserLogin. The random code
// serves as a change stamp: if this instance holds code A and the block holds B, the listener is
// told to reload and B is adopted, so the next refresh sees equal codes and stays quiet.
void TUserServiceImp::RefreshState() {
  if (!FConfigLogin) FHasLogin = false;
  FIsRefresh = false;
  if (!FConfigRandCode.isEmpty() && FConfigRandCode != FRandCode) {
    // Another instance changed its login state since this one last wrote.
    FIsRefresh = true;
    // FIsRefresh is already true here, so a SetUserLogin made from within this call adopts the
    // block's code instead of making a new one.
    if (FUserNotification != nullptr) FUserNotification->ReloadUserInfo();
    FRandCode = FConfigRandCode;
    TLogger::GetInstance().Debug(QStringLiteral("TMultiInstanceManager call ReloadUserInfo."));
  }
}

void TUserServiceImp::ReadXml(const pugi::xml_node& node) {
  FConfigLogin = GetAttrBool(node, QStringLiteral("hasLogin"), false);
  // Caps the text taken from the block at 40 characters, four times the length of a code made
  // here.
  FConfigRandCode = GetAttrStr(node, QStringLiteral("rand")).left(kRandCodeLength * 4);
}

void TUserServiceImp::WriteXml(pugi::xml_node node) {
  SetAttrStr(node, QStringLiteral("hasLogin"), FHasLogin ? QStringLiteral("True") : QStringLiteral("False"));
  SetAttrStr(node, QStringLiteral("rand"), FRandCode);
}

// A login change that starts here gets a new code, which the other instances notice at their next
// refresh. One that answers a reload keeps the code it was told about, and the flag is cleared so
// that the next change counts as this instance's own.
void TUserServiceImp::SetUserLogin(bool Login) {
  FHasLogin = Login;
  if (FIsRefresh) {
    // Keep the adopted code, so the instances do not keep waking each other.
    FRandCode = FConfigRandCode;
    FIsRefresh = false;
  } else {
    FRandCode = MakeNewRandomCode(FRandCode, kRandCodeLength);
  }
  RequestSave();
}

// ---- process service ----

TProcessServiceImp::TProcessServiceImp(qint64 ownID, TInstanceLiveness isAlive)
    : FOwnID(ownID), FIsAlive(std::move(isAlive)) {}

void TProcessServiceImp::ReadXml(const pugi::xml_node& node) {
  FProcessList.clear();
  FCount = qMax(0, GetAttrInt(node, QStringLiteral("count"), 0));
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    // An unusable ID is appended as 0. The liveness check refuses 0, so the entry goes at the next
    // DropDeadEntries.
    FProcessList.append(ReadInstanceID(child));
  }
}

void TProcessServiceImp::WriteXml(pugi::xml_node node) {
  // Keeps ended instances from being written back. When the manager saves, these probes run while
  // it holds the global lock.
  DropDeadEntries();
  SetAttrInt(node, QStringLiteral("count"), FCount);
  for (const qint64 handle : FProcessList) {
    SetAttrInt64(node.append_child("process"), QStringLiteral("handle"), handle);
  }
}

void TProcessServiceImp::DropDeadEntries() {
  // Runs from the end because removeAt shifts the later entries down; the indexes still to be
  // visited stay valid.
  for (qsizetype i = FProcessList.size() - 1; i >= 0; --i) {
    if (!FIsAlive(FProcessList[i])) FProcessList.removeAt(i);
  }
}

void TProcessServiceImp::IncrementProcessCount() {
  // A repeated call adds neither a second entry nor a second count, but it still asks for a save.
  if (!FProcessList.contains(FOwnID)) {
    FProcessList.append(FOwnID);
    ++FCount;
  }
  RequestSave();
}

void TProcessServiceImp::DecrementProcessCount() {
  // The count falls only if the own ID was listed, so a second call leaves it alone.
  if (FProcessList.removeAll(FOwnID) > 0) --FCount;
  RequestSave();
}

int TProcessServiceImp::GetProcessCount() {
  DropDeadEntries();
  // Answers from the list of living entries, not from FCount. It works on memory alone and saves
  // nothing.
  return static_cast<int>(FProcessList.size());
}

// ---- project service ----

TProjectServiceImp::TProjectServiceImp(qint64 ownID, TInstanceLiveness isAlive)
    : FOwnID(ownID), FIsAlive(std::move(isAlive)) {}

void TProjectServiceImp::ReadXml(const pugi::xml_node& node) {
  FProjectList.clear();
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    TProjectEntry entry;
    // Undoes the URL encoding applied in WriteXml; the two have to change together.
    entry.Path = URLDecodeText(GetAttrStr(child, QStringLiteral("path")));
    entry.Handle = ReadInstanceID(child);
    // An entry needs both a path and a usable ID, because a project without a holder could be
    // neither probed nor activated.
    if (!entry.Path.isEmpty() && entry.Handle != 0) FProjectList.append(entry);
  }
}

void TProjectServiceImp::WriteXml(pugi::xml_node node) {
  for (const TProjectEntry& entry : FProjectList) {
    pugi::xml_node child = node.append_child("project");
    SetAttrStr(child, QStringLiteral("path"), URLEncodeText(entry.Path));
    SetAttrInt64(child, QStringLiteral("handle"), entry.Handle);
  }
}

// Both sides are normalised at each comparison, so every lookup asks the file system about the
// wanted path and the listed ones it passes. The first match wins, and -1 means none.
int TProjectServiceImp::IndexOf(const QString& Path) const {
  const QString wanted = ComparablePath(Path);
  for (qsizetype i = 0; i < FProjectList.size(); ++i) {
    if (ComparablePath(FProjectList[i].Path) == wanted) return static_cast<int>(i);
  }
  return -1;
}

// Judges by the list as last read and does not load the block itself. Dead holders are removed
// first, so a project left listed by an ended instance does not count as open.
bool TProjectServiceImp::IsProjectOpened(const QString& Path) {
  // Not written back: the block keeps dead entries until this instance next writes.
  for (qsizetype i = FProjectList.size() - 1; i >= 0; --i) {
    if (FProjectList[i].Handle == 0 || !FIsAlive(FProjectList[i].Handle)) FProjectList.removeAt(i);
  }
  // This instance's own entries never count, with or without a main window: an ID
  // is this process's, and no entry names a process before it writes one.
  const int index = IndexOf(Path);
  return index >= 0 && FProjectList[index].Handle != FOwnID;
}

void TProjectServiceImp::SetOpenProject(const QString& Path) {
  // Removes every entry for the path, whoever holds it, so that afterwards this instance is its
  // one holder. The search restarts each time because a removal shifts the indexes.
  for (int index = IndexOf(Path); index >= 0; index = IndexOf(Path)) FProjectList.removeAt(index);
  FProjectList.append({AbsolutePath(Path), FOwnID});
  RequestSave();
}

void TProjectServiceImp::SetCloseProject(const QString& Path) {
  const int index = IndexOf(Path);
  // Closing a path that is not listed changes nothing, so no write is requested.
  if (index < 0) return;
  FProjectList.removeAt(index);
  RequestSave();
}

qint64 TProjectServiceImp::FindHandle(const QString& Path) const {
  const int index = IndexOf(Path);
  return index >= 0 ? FProjectList[index].Handle : 0;
}

// ---- web service ----

void TWebServiceImp::ReadXml(const pugi::xml_node& node) {
  FWebPortList.clear();
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    const int port = GetAttrInt(child, QStringLiteral("port"), 0);
    // Ports outside 1 to 65535 are skipped; 0 is also what a missing attribute yields.
    if (port > 0 && port <= 65535) FWebPortList.append(port);
  }
}

void TWebServiceImp::WriteXml(pugi::xml_node node) {
  for (const int port : FWebPortList) {
    SetAttrInt(node.append_child("web"), QStringLiteral("port"), port);
  }
}

int TWebServiceImp::GetAvailablePort() {
  // Fetches the ports other instances have recorded, so the choice does not rest on an old list.
  RequestLoad();
  for (const int port : PreviewPortTable()) {
    // The table's order decides: with 6568 and 6569 in use, the third entry, 6560, is returned.
    // Nothing is reserved by this; the port counts as taken only after SetUsePort.
    if (!FWebPortList.contains(port)) return port;
  }
  return kFallbackPreviewPort;
}

void TWebServiceImp::SetUsePort(int Port) {
  if (FWebPortList.contains(Port)) return;
  FWebPortList.append(Port);
  RequestSave();
}

void TWebServiceImp::ReleaseProt(int Port) {
  if (FWebPortList.removeAll(Port) == 0) return;
  RequestSave();
}

// ---- manager ----

TMultiInstanceManager::TMultiInstanceManager(const QString& folder, qint64 instanceID)
    : FFolder(folder.isEmpty() ? platform::InstanceFolder() : folder),
      FInstanceID(instanceID > 0 ? instanceID : QCoreApplication::applicationPid()) {
  FEnable = true;
  // The services ask for liveness through this lambda, which needs just the folder and the own ID,
  // both set before the body runs.
  const TInstanceLiveness alive = [this](qint64 id) { return ValiateWindowHandle(id); };
  FWebService = std::make_unique<TWebServiceImp>();
  FUserService = std::make_unique<TUserServiceImp>();
  FProjectService = std::make_unique<TProjectServiceImp>(FInstanceID, alive);
  FProcessService = std::make_unique<TProcessServiceImp>(FInstanceID, alive);
  for (instance_services::TBaseService* service : std::initializer_list<instance_services::TBaseService*>{
           FWebService.get(), FUserService.get(), FProjectService.get(), FProcessService.get()}) {
    // Whichever service asks, all four parts are loaded or saved, since they share one text.
    service->OnRequestLoad = [this] { ReadSharedBlock(); };
    service->OnRequestSave = [this] { WriteSharedBlock(); };
  }
  const QString base = FFolder.isEmpty() ? QString() : FFolder + QLatin1Char('/');
  FGlobalMutex = std::make_unique<platform::TNamedLock>(
      FFolder.isEmpty() ? QString() : base + QLatin1String(kMutexName));
  FBlock = std::make_unique<platform::TSharedBlock>(
      FFolder.isEmpty() ? QString() : base + QLatin1String(kBlockName));
  FBlock->Open();
  FServer = std::make_unique<platform::TInstanceServer>(FFolder, FInstanceID);
  // Clears away the sockets of ended instances before this one starts to listen in the same
  // folder.
  platform::TInstanceServer::RemoveDeadSockets(FFolder);
  FServer->Listen();
  // Needs the services, the lock and the block created above. It also brings in the entries of the
  // other instances before the first save, which would otherwise replace them with empty lists.
  ReadSharedBlock();
  // Comes last, so that whoever finds the manager through the registry gets one that is fully set
  // up. The destructor takes it out first for the same reason.
  TFeskServices::RegisterService(this);
}

TMultiInstanceManager::~TMultiInstanceManager() {
  TFeskServices::UnRegisterService(this);
  // Stores the state as it stands. The own process and project entries are not removed here;
  // DecrementProcessCount and SetCloseProject do that beforehand.
  WriteSharedBlock();
  FBlock->Close();
  // The own ID always passes the liveness check, so an instance still listed here gives at least 1
  // and the marker file stays.
  if (GetProcessCount() == 0) {
    const QString marker = GetConfigPath() + QLatin1Char('/') + QLatin1String(kCleanMarkerName);
    if (QFileInfo::exists(marker)) QFile::remove(marker);
  }
  FServer.reset();
}

bool TMultiInstanceManager::ValiateWindowHandle(qint64 Handle) const {
  if (Handle <= 0) return false;
  // The own ID is accepted without a round trip through the socket.
  if (Handle == FInstanceID) return true;
  return platform::TInstanceServer::IsAlive(FFolder, Handle, kPeerAnswerMs);
}

void TMultiInstanceManager::SetOnActivate(std::function<void()> handler) {
  FServer->OnActivate = std::move(handler);
}

void TMultiInstanceManager::SetOnOpenRequest(std::function<void(const QString&)> handler) {
  const auto dropped = [](const QString& AReason) {
    TLogger::GetInstance().Info(QStringLiteral("open request dropped: ") + AReason);
  };
  // Covers requests the server itself drops; those refused by the path check below use the same
  // log line. An empty handler clears both callbacks.
  FServer->OnRequestDropped = handler ? std::function<void(const QString&)>(dropped) : nullptr;
  if (!handler) {
    FServer->OnOpenRequest = nullptr;
    return;
  }
  FServer->OnOpenRequest = [handler = std::move(handler), dropped](const QByteArray& APath) {
    QString reason;
    // Turns the raw bytes into a project file. An empty result means refusal, with the cause in
    // reason, and the handler never sees it.
    const QString file = app::OpenRequestProjectFile(APath, &reason);
    if (file.isEmpty()) {
      dropped(reason);
      return;
    }
    handler(file);
  };
}

// Not a pure query: writing the process part drops dead instances from its list. The element names
// must match those in ReadSharedBlock, which finds them by name, so their order is free.
QByteArray TMultiInstanceManager::BuildXml() {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("Tavlo");
  FProcessService->WriteXml(root.append_child("multiProcess"));
  FUserService->WriteXml(root.append_child("user"));
  FProjectService->WriteXml(root.append_child("projects"));
  FWebService->WriteXml(root.append_child("webs"));
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
  return QByteArray::fromStdString(out.str());
}

void TMultiInstanceManager::ReadSharedBlock() {
  // When reading is switched off or the lock is not obtained in time, the services keep what they
  // had and callers are not told.
  if (!FEnable || !FGlobalMutex->Lock(kLockWaitMs)) return;
  try {
    const QByteArray text = FBlock->Read();
    pugi::xml_document doc;
    // An empty or unparsable text leaves all four services untouched.
    if (!text.isEmpty() &&
        doc.load_buffer(text.constData(), size_t(text.size()), pugi::parse_default,
                        pugi::encoding_utf8)) {
      const pugi::xml_node root = doc.document_element();
      const std::pair<const char*, instance_services::TBaseService*> readers[] = {
          {"multiProcess", FProcessService.get()},
          {"user", FUserService.get()},
          {"projects", FProjectService.get()},
          {"webs", FWebService.get()}};
      for (const auto& [name, service] : readers) {
        const pugi::xml_node node = root.child(name);
        // A missing element keeps that service's present state, whereas an element without
        // children empties its list.
        if (node) service->ReadXml(node);
      }
    }
  } catch (...) {
    // A block another instance left half-written is ignored as a whole.
  }
  // Reached after an exception too, because the handler above swallows it; a return inside the try
  // block would leave the lock held.
  FGlobalMutex->Unlock();
}

void TMultiInstanceManager::WriteSharedBlock() {
  if (!FEnable || !FGlobalMutex->Lock(kLockWaitMs)) return;
  try {
    const QByteArray text = BuildXml();
    // The size is in UTF-8 bytes, the form that is stored, so non-Latin text counts for more than
    // its characters.
    if (text.size() > platform::TSharedBlock::kTextCapacity) {
      // The block has no room for it; a cut text would be malformed, so keep the old one.
      TLogger::GetInstance().Error(
          QStringLiteral("TMultiInstanceManager shared state not written: %1 bytes exceed %2.")
              .arg(text.size())
              .arg(platform::TSharedBlock::kTextCapacity));
    } else {
      FBlock->Write(text);
    }
  } catch (...) {
  }
  FGlobalMutex->Unlock();
}

void TMultiInstanceManager::CheckService() {
  // Must precede the refreshes: the user service compares its own code with the one this read
  // delivers. The other three inherit an empty RefreshState.
  ReadSharedBlock();
  FUserService->RefreshState();
  FProjectService->RefreshState();
  FProcessService->RefreshState();
  FWebService->RefreshState();
}

// Stops exceptions from the refresh, including those a login listener throws while reloading, from
// reaching the caller. They are logged and submitted instead.
void TMultiInstanceManager::RefreshServiceState() {
  try {
    CheckService();
  } catch (const std::exception& e) {
    const QString message = QString::fromUtf8(e.what());
    TLogger::GetInstance().Error(
        QStringLiteral("call TMultiInstanceManager.CheckService function error.") + message);
    TFeskLogger::Submit(QStringLiteral("TMultiInstanceManager.CheckService"), message);
  } catch (...) {
    TLogger::GetInstance().Error(QStringLiteral("call TMultiInstanceManager.CheckService function error."));
    TFeskLogger::Submit(QStringLiteral("TMultiInstanceManager.CheckService"));
  }
}

int TMultiInstanceManager::GetAvailablePort() { return FWebService->GetAvailablePort(); }
void TMultiInstanceManager::SetUsePort(int Port) { FWebService->SetUsePort(Port); }
void TMultiInstanceManager::ReleaseProt(int Port) { FWebService->ReleaseProt(Port); }
bool TMultiInstanceManager::IsProjectOpened(const QString& Path) {
  return FProjectService->IsProjectOpened(Path);
}
void TMultiInstanceManager::SetOpenProject(const QString& Path) { FProjectService->SetOpenProject(Path); }
void TMultiInstanceManager::SetCloseProject(const QString& Path) { FProjectService->SetCloseProject(Path); }

void TMultiInstanceManager::OpenProjectByExternalInstance(const QString& Path) {
  // The other instance raises its own window; nothing here acts on the ID itself.
  const qint64 handle = FProjectService->FindHandle(Path);
  // Zero means nobody lists the path, and the own ID needs no message to itself.
  if (handle > 0 && handle != FInstanceID) {
    platform::TInstanceServer::SendActivate(FFolder, handle, kPeerAnswerMs);
  }
}

bool TMultiInstanceManager::HandProjectToIdleInstance(const QString& Path) {
  FProcessService->GetProcessCount();  // drops the instances that no longer answer
  // The path is made absolute here because the receiver may have been started in another folder.
  // The newline ends the request.
  const QByteArray request = "open " + AbsolutePath(Path).toUtf8() + "\n";
  for (const qint64 id : FProcessService->Handles()) {
    if (id == FInstanceID) continue;
    // An instance counts as idle if no project entry carries its ID. With own ID 100, peer 200
    // holding a project and peer 300 holding none, only 300 is asked. The first peer to accept
    // ends the search.
    const bool holdsProject = std::any_of(FProjectService->Projects().cbegin(), FProjectService->Projects().cend(),
                                          [id](const TProjectEntry& entry) { return entry.Handle == id; });
    if (holdsProject) continue;
    if (platform::TInstanceServer::SendRequest(FFolder, id, request, kPeerAnswerMs)) return true;
  }
  return false;
}

void TMultiInstanceManager::IncrementProcessCount() { FProcessService->IncrementProcessCount(); }
void TMultiInstanceManager::DecrementProcessCount() { FProcessService->DecrementProcessCount(); }
// Only listed instances are counted, so IncrementProcessCount has to run first if the 1 is to mean
// this instance alone.
bool TMultiInstanceManager::IsNeedCleanTemp() { return GetProcessCount() == 1; }
int TMultiInstanceManager::GetProcessCount() {
  // Instances started or ended since the last activation count too.
  ReadSharedBlock();
  return FProcessService->GetProcessCount();
}
bool TMultiInstanceManager::GetUserLogin() { return FUserService->GetUserLogin(); }
void TMultiInstanceManager::SetUserLogin(bool Login) { FUserService->SetUserLogin(Login); }
void TMultiInstanceManager::RegisterUserNotification(IUserInfoChange* UserNotification) {
  FUserService->RegisterUserNotification(UserNotification);
}

// ---- the process-wide manager ----

namespace {
std::unique_ptr<TMultiInstanceManager>& Instance() {
  static std::unique_ptr<TMultiInstanceManager> manager;
  return manager;
}
// SIGTERM ends the program as a close does while the process-wide manager lives,
// so its socket and entries go with it.
std::unique_ptr<platform::TTerminationQuit>& TerminationQuit() {
  static std::unique_ptr<platform::TTerminationQuit> quit;
  return quit;
}
}  // namespace

// The pointer stays owned by the holder above; callers must not delete it or keep it past
// FreeMultiInstanceManager.
TMultiInstanceManager* GetMultiInstanceManager() { return Instance().get(); }

void CreateMultiInstanceManager() {
  // A second call keeps the existing manager, along with its socket and lists.
  if (!Instance()) Instance() = std::make_unique<TMultiInstanceManager>();
  if (!TerminationQuit()) TerminationQuit() = std::make_unique<platform::TTerminationQuit>();
}

void FreeMultiInstanceManager() {
  // The manager goes first, so the termination handling is still in place while its destructor
  // writes the block and closes the socket.
  Instance().reset();
  TerminationQuit().reset();
}

}  // namespace tavlo
