/*
 * Builds and runs the command lines of OpenSSL and Bouncy Castle, and knows where the PKITS data
 * lies.
 */
#include "tests/support/Peers.h"

#include "tests/support/Files.h"

ProcessResult TryOpenSsl(Command arguments) {
  arguments.insert(arguments.begin(), "openssl");
  // Naming our own configuration keeps the machine's default one out of the results.
  return RunProcess(arguments,
                    {.environment = {"OPENSSL_CONF=" + SourcePath("tests/support/openssl.cnf").string()}});
}

Bytes OpenSsl(Command arguments) {
  // Must be read before `arguments` is moved away below.
  const std::string name = arguments.at(0).words.at(0);
  const ProcessResult result = TryOpenSsl(std::move(arguments));
  if (!result.ok()) throw std::runtime_error("openssl " + name + " failed: " + result.errors);
  return ToBytes(AsBytes(result.output));
}

ProcessResult BouncyCastle(const std::string& program, Command arguments) {
  // Given a .java file, the launcher compiles it in memory and runs it. The two -XX options
  // shorten the start of such a brief process.
  arguments.insert(arguments.begin(),
                   {"java -XX:TieredStopAtLevel=1 -XX:+UseSerialGC -Dfile.encoding=UTF-8 -cp",
                    "/usr/share/java/bcprov.jar:/usr/share/java/bcpkix.jar:/usr/share/java/bcutil.jar",
                    SourcePath("tests/support/java/" + program + ".java")});
  return RunProcess(arguments);
}

std::filesystem::path PkitsFolder() {
  return "/usr/lib/python3/dist-packages/cryptography_vectors/x509/PKITS_data";
}
