#pragma once

/// Whether log4cplus came into the process with this library and serves nobody else: no other loaded object
/// depends on it, and it was not loaded before this library. Only then may the library change what
/// log4cplus shares process-wide. Call it while this library is being loaded.
bool OnlyWeUseLog4cplus();
