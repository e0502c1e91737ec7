// The rows of the table, by subject. Each function is in the source file of its subject.
#pragma once

#include "bench/harness/Row.h"

Rows LargeFileRows();
Rows PrimitiveRows();
Rows StreamedMemoryRows();
Rows ArchiveRows();
Rows SmallMessageRows();
Rows OneCallRows();
Rows ValidationRows();
Rows ServiceRows();
Rows ThreadRows();
Rows TraceLogRows();
