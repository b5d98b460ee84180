#pragma once

// The folder that holds one account's data in each library store (user
// libraries, style libraries, design-system cache).

#include <QString>

namespace tavlo {

// The standard Base64 text of the UTF-8 e-mail, with "=" fill and never broken
// into lines, "/" replaced by "_" so that no address can name a sub-folder.
// Empty for an empty e-mail.
QString AccountFolderName(const QString& AEmail);

// ARoot + "/" + AccountFolderName(AEmail); empty when either is empty.
QString AccountFolderPath(const QString& ARoot, const QString& AEmail);

}  // namespace tavlo
