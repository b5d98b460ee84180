/*
 * Holds the links between local and cloud projects as a list in memory, with an XML file that
 * mirrors it. The manager reads the file when it is made, answers lookups from the list and
 * rewrites the whole file after a record is added or removed. A record is found by local ID and
 * title together, so a renamed project has no link until one is added for the new pair.
 * TCloudState converts a single record to and from its element.
 */
#include "cloud/cloud_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <pugixml.hpp>
#include <sstream>

#include "foundation/app_folders.h"
#include "foundation/logger.h"
#include "foundation/save_file.h"

namespace tavlo {

namespace {

// A static inside a function is made on first use, so I() does not depend on the order in which
// source files initialise their globals. ResetInstance empties the same slot.
std::unique_ptr<TCloudStateManager>& Instance() {
  static std::unique_ptr<TCloudStateManager> instance;
  return instance;
}

// A missing attribute reads as an empty string, because pugixml answers with a null handle whose
// value() is "".
QString Attr(const pugi::xml_node& ANode, const char* AName) {
  return QString::fromUtf8(ANode.attribute(AName).value());
}

}  // namespace

std::unique_ptr<TCloudState> TCloudState::ParseFromXML(const pugi::xml_node& ANode) {
  auto state = std::make_unique<TCloudState>();
  state->ID = Attr(ANode, "ID");
  state->CloudID = Attr(ANode, "cloudID");
  const QByteArray raw(ANode.text().get());
  state->ProjectName = QUrl::fromPercentEncoding(raw);
  // Set by "true" in any case or by a non-zero integer. So "True" and "1" give true, while "0",
  // "false", an empty value and "yes" give false, the last because toInt() returns 0 for it.
  const QString flag = Attr(ANode, "isNeedPushWhenClosing").trimmed();
  state->IsNeedPushWhenClosing = flag.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 ||
                                 (!flag.isEmpty() && flag != QStringLiteral("0") &&
                                  flag.compare(QStringLiteral("false"), Qt::CaseInsensitive) != 0 &&
                                  flag.toInt() != 0);
  return state;
}

void TCloudState::SaveToXML(pugi::xml_node& ANode) const {
  // Percent-encoding keeps the name in plain ASCII, so spaces and markup characters survive the
  // round trip: "A & B" is stored as "A%20%26%20B".
  ANode.text().set(QUrl::toPercentEncoding(ProjectName).constData());
  ANode.append_attribute("ID").set_value(ID.toUtf8().constData());
  ANode.append_attribute("cloudID").set_value(CloudID.toUtf8().constData());
  // Left out when false, since ParseFromXML reads a missing attribute as false.
  if (IsNeedPushWhenClosing) ANode.append_attribute("isNeedPushWhenClosing").set_value("True");
}

TCloudStateManager::TCloudStateManager(const QString& AConfigName) : FConfigName(AConfigName) { LoadFromFile(); }

TCloudStateManager::~TCloudStateManager() = default;

TCloudStateManager& TCloudStateManager::I() {
  auto& instance = Instance();
  if (!instance) instance = std::make_unique<TCloudStateManager>(GetSyncRecordFileName());
  return *instance;
}

void TCloudStateManager::ResetInstance() { Instance().reset(); }

void TCloudStateManager::LoadFromFile() {
  FItems.clear();
  QFile file(FConfigName);
  // A missing or unreadable file leaves the list empty, which is also how a first run begins.
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = file.readAll();
  pugi::xml_document doc;
  // A damaged file still gives the records before the damage: pugixml keeps
  // the nodes it parsed when it stops at an error.
  doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), pugi::parse_default, pugi::encoding_utf8);
  const pugi::xml_node root = doc.child("tavlo_sync_record");
  for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
    if (node.type() != pugi::node_element) continue;
    FItems.push_back(TCloudState::ParseFromXML(node));
  }
}

bool TCloudStateManager::SaveToFile() const {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("tavlo_sync_record");
  for (const auto& item : FItems) {
    pugi::xml_node node = root.append_child("project");
    item->SaveToXML(node);
  }
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  const QString folder = QFileInfo(FConfigName).absolutePath();
  QString error;
  // On a first run the folder may not exist yet, and the file cannot be written without it.
  if (!QDir().mkpath(folder) ||
      !SaveFileAtomically(FConfigName, QByteArray::fromStdString(out.str()), &error, kOwnerOnlyPermissions)) {
    TLogger::GetInstance().Error(QStringLiteral("The sync record could not be written: ") + error);
    return false;
  }
  return true;
}

TCloudState* TCloudStateManager::FindRecord(const QString& AProjectID, const QString& AProjectName) const {
  for (const auto& item : FItems) {
    if (item->ID == AProjectID && item->ProjectName == AProjectName) return item.get();
  }
  return nullptr;
}

void TCloudStateManager::AddRecord(const QString& AProjectID, const QString& AProjectName, const QString& ACloudID) {
  // A known pair is updated in place, so repeated checks add no second record for it. If the save
  // at the end fails, that is logged and the link lives in memory until a later save succeeds.
  TCloudState* state = FindRecord(AProjectID, AProjectName);
  if (state == nullptr) {
    FItems.push_back(std::make_unique<TCloudState>());
    state = FItems.back().get();
  }
  state->ID = AProjectID;
  state->CloudID = ACloudID;
  state->ProjectName = AProjectName;
  state->IsNeedPushWhenClosing = true;
  SaveToFile();
}

void TCloudStateManager::RemoveRecord(const QString& AProjectID, const QString& AProjectName) {
  for (auto it = FItems.begin(); it != FItems.end(); ++it) {
    if ((*it)->ID == AProjectID && (*it)->ProjectName == AProjectName) {
      // erase invalidates the iterator, so the method must leave the loop here. An unknown pair
      // causes no write.
      FItems.erase(it);
      SaveToFile();
      return;
    }
  }
}

QString TCloudStateManager::GetCloudIDBy(const QString& AProjectID, const QString& AProjectName) const {
  const TCloudState* state = FindRecord(AProjectID, AProjectName);
  return state != nullptr ? state->CloudID : QString();
}

// A project without a record answers false, so closing it raises no question about a push.
bool TCloudStateManager::IsNeedPushWhenClosing(const QString& AProjectID, const QString& AProjectName) const {
  const TCloudState* state = FindRecord(AProjectID, AProjectName);
  return state != nullptr && state->IsNeedPushWhenClosing;
}

QString GetPersonalProjectCloudID(const QString& AProjectID, const QString& AProjectName) {
  return TCloudStateManager::I().GetCloudIDBy(AProjectID, AProjectName);
}

}  // namespace tavlo
