#pragma once

#include <QString>

namespace tavlo {

// The passwords of the enciphered option files: one for whole files, one for
// single values inside them. Built-in defaults, overridable by the file
// "cipher.ini" in the data root (section [cipher], keys FileKey and ValueKey).
// Never logged.
struct TCipherKeys {
  QString FileKey;   // 44 characters by default
  QString ValueKey;  // 40 characters by default

  static TCipherKeys Defaults();
};

// The keys in force; loaded on first use. Tests may assign to it.
TCipherKeys& GetCipherKeys();
// Defaults plus the override file; replaces the keys in force.
void LoadCipherKeys();

}  // namespace tavlo
