// zorv_bench_peer sign|verify SECONDS CONTENT CERT KEY ROOT
//
// Prints how many attached messages a second libcrypto signs into DER, or decodes and verifies with their
// chain. OPENSSL_CONF names the configuration that loads the GOST engine.
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/pem.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

void Require(bool condition) {
  if (!condition) throw std::runtime_error("a libcrypto call failed");
}

// Takes ownership of a fresh libcrypto object. Null, which is how these calls report failure,
// raises before a pointer is made.
template <class Object, class Release>
auto Own(Object* object, Release release) {
  Require(object);
  return std::unique_ptr<Object, Release>(object, release);
}

// The BIO reads `bytes` in place and copies nothing, so the string must outlive it. A temporary
// string passed here lives until the end of the full expression, which is long enough for the
// parsing calls below.
auto Reader(const std::string& bytes) {
  return Own(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())), BIO_free);
}

/// What `write` puts into a BIO; it gives 1 on success.
std::string Written(const std::function<int(BIO*)>& write) {
  // The BIO owns the bytes that `data` points to. The returned string copies them before `output`
  // is released.
  const auto output = Own(BIO_new(BIO_s_mem()), BIO_free);
  Require(write(output.get()) == 1);
  char* data = nullptr;
  const long size = BIO_get_mem_data(output.get(), &data);
  return {data, static_cast<size_t>(size)};
}

std::string FileContent(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator(file), {}};
}

std::string Sign(const std::string& content, X509* cert, EVP_PKEY* key) {
  // Without CMS_DETACHED the content goes into the message, and CMS_BINARY keeps its line ends as
  // they are.
  const auto message = Own(CMS_sign(cert, key, nullptr, Reader(content).get(), CMS_BINARY | CMS_NOSMIMECAP),
                           CMS_ContentInfo_free);
  return Written([&](BIO* output) { return i2d_CMS_bio(output, message.get()); });
}

std::string VerifiedContent(const std::string& der, X509_STORE* roots) {
  const auto message = Own(d2i_CMS_bio(Reader(der).get(), nullptr), CMS_ContentInfo_free);
  // No certificates are passed in, so the signer's must come from the message itself; its chain
  // has to end in `roots`.
  return Written(
      [&](BIO* output) { return CMS_verify(message.get(), nullptr, roots, nullptr, output, CMS_BINARY); });
}

// Makes at least one call and divides by the time really spent, not by the time asked for. With
// `seconds` 1 and calls of 0.4 s, it stops after the third call at 1.2 s and gives 2.5.
double Rate(double seconds, const std::function<void()>& call) {
  const auto start = std::chrono::steady_clock::now();
  for (double calls = 1;; ++calls) {
    call();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (elapsed.count() >= seconds) return calls / elapsed.count();
  }
}

double Measure(const std::vector<std::string>& arguments) {
  // Comes first, because the engine from the configuration must be loaded before a GOST
  // certificate or key is read.
  Require(OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr));
  const double seconds = std::stod(arguments.at(1));
  const std::string content = FileContent(arguments.at(2));
  const auto cert = Own(
      PEM_read_bio_X509(Reader(FileContent(arguments.at(3))).get(), nullptr, nullptr, nullptr), X509_free);
  const auto key =
      Own(PEM_read_bio_PrivateKey(Reader(FileContent(arguments.at(4))).get(), nullptr, nullptr, nullptr),
          EVP_PKEY_free);
  const auto roots = Own(X509_STORE_new(), X509_STORE_free);
  Require(X509_STORE_load_file(roots.get(), arguments.at(5).c_str()));

  // `sign` leaves its result here and `verify` reads it. Both run once before the clock starts:
  // verification needs a message, and a signing run is thereby shown to give valid signatures. Any
  // operation other than "sign" measures verification.
  std::string message;
  const std::function<void()> sign = [&] { message = Sign(content, cert.get(), key.get()); };
  const std::function<void()> verify = [&] { Require(VerifiedContent(message, roots.get()) == content); };
  sign();
  verify();
  return Rate(seconds, arguments[0] == "sign" ? sign : verify);
}

}  // namespace

// Standard output carries the rate alone, since the caller parses it as a number. Errors go to
// standard error with exit code 1.
int main(int argc, char** argv) try {
  std::cout << Measure({argv + 1, argv + argc}) << "\n";
  return 0;
} catch (const std::exception& failure) {
  std::cerr << failure.what() << "\n";
  ERR_print_errors_fp(stderr);
  return 1;
}
