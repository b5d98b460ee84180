#pragma once

// Team actions a user starts while no team service is configured (a
// colleague's file, an old team copy) say why nothing reaches a service.

namespace tavlo {

// The lock layer's "Click here to edit.": true, with the user told, when no
// service is configured to lock the page.
bool TellLockNeedsService();
// Before a never-uploaded or changed team project closes: true, with the user
// told, when no service is configured to upload it; the close goes ahead.
bool TellUploadNeedsService();

}  // namespace tavlo
