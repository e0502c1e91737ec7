// The process-wide switches of the stores.
#pragma once

/// Chooses between the directory store and the provider's system stores.
void UseDirectoryStore(bool use);

/// Waits for a CRL installation that is in progress.
void InhibitCrlInstallation(bool inhibit);
