#pragma once

#include "foundation/option_file.h"

namespace tavlo {

// An option file enciphered as a whole under the file key (see TDesUtil), with
// single values that may be enciphered again under the value key. The file is
// readable by its owner only. An unreadable, foreign or tampered file gives the
// defaults; a failed save is logged and keeps the old file.
class TSecurityOptionBase : public TAppOptionBase {
 public:
  void Open() override;
  void Save() override;

  // Upper-case hexadecimal text of Text enciphered under the value key; empty on failure.
  static QString EncryptValue(const QString& Text);
  // The text back from EncryptValue's form; empty for anything else.
  static QString DecryptValue(const QString& Hex);

 protected:
  static QString GetFileKey();
  static QString GetValueKey();
};

}  // namespace tavlo
