// The independent implementations that we test against. A missing peer fails the test.
#pragma once

#include "tests/support/Process.h"

/// Runs `openssl` with the GOST engine, whatever comes of it.
ProcessResult TryOpenSsl(Command arguments);

/// The same, but raises on failure. Gives the standard output:
/// `OpenSsl({"cms -verify -inform DER -in", signature, "-CAfile", root.certFile})`.
Bytes OpenSsl(Command arguments);

/// Runs tests/support/java/<program>.java with Bouncy Castle on the class path.
ProcessResult BouncyCastle(const std::string& program, Command arguments);

/// NIST's path-validation suite: the folder that holds certs/, crls/ and smime/.
std::filesystem::path PkitsFolder();
