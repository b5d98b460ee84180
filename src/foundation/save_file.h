#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <optional>

namespace tavlo {

// Writes Data to Path through a temporary file in the same folder that replaces
// the target only when every byte reached the disk; a failure leaves the old file
// untouched and returns false with the reason in *Error. Permissions, when given,
// are set on the new file before it replaces the old one.
bool SaveFileAtomically(const QString& Path, const QByteArray& Data, QString* Error = nullptr,
                        std::optional<QFileDevice::Permissions> Permissions = std::nullopt);

// Owner read and write only, for files that hold credentials.
inline constexpr QFileDevice::Permissions kOwnerOnlyPermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

}  // namespace tavlo
