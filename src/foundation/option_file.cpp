#include "foundation/option_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>

#include "foundation/save_file.h"
#include "foundation/text_encoding.h"

namespace tavlo {

TAppOptionBase::TAppOptionBase() = default;
TAppOptionBase::~TAppOptionBase() = default;

bool TAppOptionBase::ParseData(const QString& Text) {
  try {
    auto parsed = nlohmann::ordered_json::parse(Text.toStdString());
    if (!parsed.is_object()) return false;
    FData = std::make_unique<nlohmann::ordered_json>(std::move(parsed));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

QByteArray TAppOptionBase::DataText() const {
  if (!FData) return QByteArray();
  const std::string text = FData->dump(2, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
  return QByteArray::fromStdString(text);
}

void TAppOptionBase::KeepBrokenFile() const {
  const QString name = GetFileName();
  const QString backup = name + QStringLiteral(".bak");
  QFile::remove(backup);
  QFile::copy(name, backup);
}

bool TAppOptionBase::ForceFileFolder() const {
  return QDir().mkpath(QFileInfo(GetFileName()).absolutePath());
}

void TAppOptionBase::LoadDefault() {
  FData.reset();
  try {
    ForceFileFolder();
    if (ParseData(GetDefaultText())) Save();
  } catch (const std::exception&) {
    // Defaults that cannot be written are still in memory; nothing to report.
  }
}

void TAppOptionBase::Open() {
  const QString name = GetFileName();
  if (!QFileInfo::exists(name)) {
    LoadDefault();
    return;
  }
  QFile file(name);
  if (file.open(QIODevice::ReadOnly) &&
      ParseData(DecodeTextDetect(file.readAll(), TTextEncoding::Utf8))) {
    return;
  }
  file.close();
  KeepBrokenFile();
  LoadDefault();
}

void TAppOptionBase::Save() {
  if (!FData) return;
  SaveFileAtomically(GetFileName(), DataText());
}

void TAppOptionBase::Clear() {
  if (FData) *FData = nlohmann::ordered_json::object();
}

}  // namespace tavlo
