// The working directory, which is also HOME, holds all that the targets need: stores, keys and seeds. An
// input behaves the same in every copy of the home that it was found in.
#pragma once

#include <filesystem>

#include "fuzz/harness/Target.h"

/// Goes offline, and fills the home unless it has been filled before.
void EnterHome();

std::filesystem::path SeedFolder(const Target& target);

/// Leaves bytes in the home for the targets, while the seeds are made.
void Keep(const std::string& name, ByteView bytes);
const Bytes& Kept(const std::string& name);
