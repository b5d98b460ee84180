#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <nlohmann/json_fwd.hpp>

namespace tavlo {

// A small option file holding one JSON object. A subclass names the file and the
// default text; a missing or unreadable file gives the default, which is written
// at once, and a failed write keeps the old file. Nothing here raises.
//
// C++ cannot reach the subclass's overrides from the base constructor, so objects
// are made with Create<T>(...) (or the subclass calls Open() at the end of its own
// constructor).
class TAppOptionBase {
 public:
  virtual ~TAppOptionBase();
  TAppOptionBase(const TAppOptionBase&) = delete;
  TAppOptionBase& operator=(const TAppOptionBase&) = delete;

  template <class T, class... Args>
  static std::unique_ptr<T> Create(Args&&... args) {
    auto option = std::make_unique<T>(std::forward<Args>(args)...);
    option->Open();
    return option;
  }

  // Replaces the data by the default text and writes the file.
  virtual void LoadDefault();
  virtual QString GetFileName() const = 0;
  virtual QString GetDefaultText() const = 0;
  virtual void Open();
  // Writes the data as indented JSON (ASCII with \u escapes); failures are silent.
  virtual void Save();

  // Removes every key; does not save.
  void Clear();
  // The JSON object; null only when even the default text could not be parsed.
  nlohmann::ordered_json* Data() { return FData.get(); }
  const nlohmann::ordered_json* Data() const { return FData.get(); }

 protected:
  TAppOptionBase();

  // Parses Text as a JSON object into FData; false (FData unchanged) otherwise.
  bool ParseData(const QString& Text);
  // The indented JSON text of FData; empty when there is no data.
  QByteArray DataText() const;
  // Before a broken file is replaced by the defaults, keeps it as "<name>.bak".
  void KeepBrokenFile() const;
  // Creates the folder of the option file with its parents; raises on failure.
  void ForceFileFolder() const;

  std::unique_ptr<nlohmann::ordered_json> FData;
};

}  // namespace tavlo
