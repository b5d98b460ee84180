#include "foundation/option_file.h"

#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>

#include "foundation/file_utils.h"
#include "foundation/save_file.h"
#include "foundation/settings_files.h"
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

void TAppOptionBase::KeepBrokenFile() const { KeepDamagedFile(GetFileName()); }

void TAppOptionBase::ForceFileFolder() const { ForceFileDirectory(GetFileName()); }

void TAppOptionBase::LoadDefault() {
  FData.reset();
  // The defaults are in memory even when they cannot be written.
  if (!ParseData(GetDefaultText())) return;
  try {
    ForceFileFolder();
    Save();
  } catch (const std::exception&) {
    // An unwritable location keeps whatever file is there; nothing to report.
  }
}

void TAppOptionBase::Open() {
  const QString name = GetFileName();
  if (!QFileInfo::exists(name)) {
    LoadDefault();
    return;
  }
  try {
    if (ParseData(DecodeTextDetect(ReadSettingsFile(name), TTextEncoding::Utf8))) return;
  } catch (const std::exception&) {
    // Unreadable or far too large: damaged like a file that does not parse.
  }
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
