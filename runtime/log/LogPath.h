#pragma once

#include <string>

/// The trace log's path in UTF-8: the first line of the override file in the working directory, when that
/// file can be trusted, and otherwise zorvLog.log in the data directory. Empty when both name something that
/// can take no log.
std::string ChooseLogPath();

/// Makes the log, closed to others, when it is missing. True for a regular file and a character device;
/// false when the path names a FIFO, a socket, a block device or a folder (opening a FIFO would wait for a
/// reader), and when it may not be opened, as a link or file that someone else planted in a sticky folder
/// (see OpenForWriting).
bool MayLogTo(const std::string& path);
