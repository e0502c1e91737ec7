/* A tour of the library: a small certification authority, a signature, a forgery and an envelope.
 *
 * It makes keys and trusts a new root in the current user's stores, so run it with a throw-away HOME, as
 * scripts/demo does. */
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <zorv.h>

enum { kHour = 3600, kYear = 365 * 24 * kHour };

/* Bytes from the library, to be released with FreePtrMemory. */
typedef struct {
  uint8_t* data;
  uint32_t size;
} Buffer;

static void PrintReasons(void) {
  /* Starting from zero makes the loop print nothing if no codes are filled in. */
  ZorvErrorInfo error = {0};
  GetZorvErrorInfo(&error);
  for (uint32_t i = 0; i < error.count; ++i) {
    printf("  %u: %ls\n", error.codes[i], GetZorvTreskErrorString(error.codes[i]));
  }
  FreePtrMemory(error.codes);
}

/* Takes library results and plain conditions alike. It ends the process on failure, so callers go
   on without error paths and leave their buffers to the system. */
static void Check(bool succeeded, const char* step) {
  if (succeeded) return;
  printf("Could not %s:\n", step);
  PrintReasons();
  exit(EXIT_FAILURE);
}

static FILETIME FromNow(int64_t seconds) {
  /* A FILETIME counts steps of 100 nanoseconds from 1601, and time() counts seconds from 1970. The
     sum moves the start back by the 11644473600 seconds between them, and the factor turns seconds
     into steps. An offset of -3600 gives 36000000000 steps less. */
  const uint64_t ticks = (uint64_t)(time(NULL) + seconds + 11644473600) * 10000000;
  /* The first cast keeps the low 32 bits and the shift yields the high ones, in the order of the
     structure's members. */
  return (FILETIME){(uint32_t)ticks, (uint32_t)(ticks >> 32)};
}

/* ---- The certification authority ---- */

static Buffer NewKeyAndRequest(const wchar_t* provider, wchar_t* name) {
  /* Members not named here are zero. The root and the user each get a key of their own through
     createNew, and the caller frees the request. */
  const KeyParam key = {.provName = provider, .keySpec = ZORV_KEY_EXCHANGE, .createNew = true};
  const CertRequestParam param = {.subject = {.commonName = name, .organizationName = L"Example"}};
  Buffer request = {0};
  Check(CreateCertRequest(&key, &param, &request.data, &request.size), "make a key and a request");
  return request;
}

static Buffer MakeRoot(const wchar_t* provider) {
  Buffer request = NewKeyAndRequest(provider, L"Example Root");
  /* The root signs the user's certificate and the CRL, and each of these needs its own usage bit. */
  KeyUsage usage = {.bits = ZORV_KEY_USAGE_KEY_CERT_SIGN | ZORV_KEY_USAGE_CRL_SIGN, .critical = true};
  /* Issuer and serial number together identify a certificate, so the root takes 1 and the user,
     under the same issuer, takes 2. The array literals live until the function returns, long
     enough for the call. A start one hour ago makes the certificate valid at once, even for a
     clock that runs a little behind. */
  const SelfSignCertParam param = {.requestData = request.data,
                                   .requestLen = request.size,
                                   .serial = (const uint8_t[]){1},
                                   .serialLen = 1,
                                   .notBefore = FromNow(-kHour),
                                   .notAfter = FromNow(kYear),
                                   .extensions = {.keyUsage = &usage}};
  Buffer root = {0};
  Check(CreateSelfSignCert(&param, &root.data, &root.size), "issue the root certificate");
  /* IsSigned depends on this step: the user's certificate can count as valid only if its chain
     ends in a trusted root. */
  Check(InstallCertToStore(root.data, root.size, 0, L"ROOT"), "trust the root");
  FreePtrMemory(request.data);
  return root;
}

static Buffer MakeUser(const wchar_t* provider, const CertBlob* issuer) {
  Buffer request = NewKeyAndRequest(provider, L"Анна Петрова");
  /* One certificate serves both halves of the tour: the first bit is for Sign, the second for
     Encrypt. */
  KeyUsage usage = {.bits = ZORV_KEY_USAGE_DIGITAL_SIGNATURE | ZORV_KEY_USAGE_KEY_ENCIPHERMENT,
                    .critical = true};
  const UserCertParam param = {.requestData = request.data,
                               .requestLen = request.size,
                               .serial = (const uint8_t[]){2},
                               .serialLen = 1,
                               .notBefore = FromNow(-kHour),
                               .notAfter = FromNow(kYear),
                               .extensions = {.keyUsage = &usage}};
  Buffer user = {0};
  Check(CreateUserCert(issuer, &param, &user.data, &user.size), "issue the user's certificate");
  /* Stores the certificate with a reference to its key. Sign passes just the certificate and
     Decrypt names none, so the library has to find the private key by itself. */
  Check(InstallCertToStoreWithPrivateKeyRef(user.data, user.size, ZORV_STORE_CURRENT_USER, L"MY"),
        "install the user's certificate");
  FreePtrMemory(request.data);
  return user;
}

/* No certificate counts as valid until a CRL or an OCSP service says that it is not revoked. */
static void PublishEmptyCrl(const CertBlob* issuer) {
  /* No revoked certificates are listed, as the other members are zero. The CRL is current for two
     hours, from one hour ago to one hour ahead. */
  const CrlParam param = {.thisUpdate = FromNow(-kHour), .nextUpdate = FromNow(kHour)};
  Buffer crl = {0};
  Check(CreateCRL(&param, issuer, &crl.data, &crl.size), "issue a CRL");
  Check(InstallCrlToStore(crl.data, crl.size, 0, L"CA"), "install the CRL");
  FreePtrMemory(crl.data);
}

/* The structure is copied but its bytes are not, so the caller still owns them. */
static void Describe(Buffer cert) {
  CertificateExtendedInfo* info = NULL;
  Check(GetCertificateExtendedInfo(cert.data, cert.size, &info), "read a certificate");
  printf("Certificate of \"%ls\", issued by \"%ls\"\n", info->subject->commonName, info->issuer->commonName);
  FreeCertExtInfo(&info);
}

/* ---- Documents ---- */

static void Sign(const char* document, Buffer cert, const wchar_t* signatureFile) {
  /* A detached signature leaves the document out of the file, which is why IsSigned has to feed it
     separately. No handle links the two calls: the library keeps the state between them, so their
     order matters. */
  Check(InitCreateEds(cert.data, cert.size, signatureFile, L"Agreed", ZORV_SIGN_DETACHED), "start signing");
  Check(CryptMessageUpdate((const uint8_t*)document, strlen(document), true), "sign");
}

static void FeedFile(const char* path, int (*update)(const uint8_t*, uint32_t, bool)) {
  FILE* file = fopen(path, "rb");
  Check(file, "open a file");
  for (bool last = false; !last;) {
    uint8_t chunk[4096];
    const size_t size = fread(chunk, 1, sizeof chunk, file);
    /* A short read marks the end. A file of 8192 bytes gives two full chunks that are not last and
       then an empty last one, so update must accept a size of 0. An empty file gives just that one
       call. */
    last = size < sizeof chunk;
    /* A read error also gives a short count. It is tested before update, which would otherwise
       take the broken input as complete. */
    Check(!ferror(file) && update(chunk, size, last), "process a file");
  }
  fclose(file);
}

static bool IsSigned(const char* document, const char* signatureFile) {
  uint32_t count = 0;
  Check(InitVerifyEds(false, NULL, true), "start verifying");
  /* The signature file goes in first, up to its own last piece, and then the document that it
     belongs to. The signature can be examined only after both. */
  FeedFile(signatureFile, CryptMsgVerifyUpdate);
  Check(CryptMsgVerifyUpdate((const uint8_t*)document, strlen(document), true), "hash the document");
  Check(VerifyEdsSignature(&count), "examine the signature");

  /* Success so far means only that the message could be read. The verdicts are in the results. */
  bool valid = false;
  for (uint32_t i = 0; i < count; ++i) {
    SignInfo signer = {0};
    GetVerifyEdsResult(i, &signer);
    /* One signer with a good signature and a valid certificate is enough. Countersignatures do not
       count, and with no signers the result stays false. */
    valid |= !signer.isCounterSign && signer.signatureValid && signer.certificateValid;
    FreePtrMemory(signer.comment);
    FreePtrMemory(signer.signerCert);
    FreePtrMemory(signer.signatureValue);
  }
  /* Comes after the loop, which still reads its results from the library's state. */
  VerifyEdsFreeResource();
  printf("\"%s\": %s\n", document, valid ? "the signature is valid" : "REFUSED");
  return valid;
}

static void Encrypt(const char* document, Buffer cert, const wchar_t* envelopeFile) {
  /* The recipient is added before encryption starts, as the content key has to be encrypted for
     that certificate. */
  Check(AddReceiverCert(cert.data, cert.size), "add the recipient");
  Check(InitEncodeMessage(envelopeFile), "start encrypting");
  Check(EncodeMessageUpdate((const uint8_t*)document, strlen(document), true), "encrypt");
}

static void Decrypt(const char* envelopeFile, const wchar_t* documentFile) {
  Buffer recipient = {0};
  Check(InitDecodeMessage(documentFile), "start decrypting");
  FeedFile(envelopeFile, DecodeMessageUpdate);
  /* Ends the decryption and also tells which certificate it was made for. The demo needs just the
     success and frees the bytes unread. */
  Check(GetDecodedCert(&recipient.data, &recipient.size), "finish decrypting");
  FreePtrMemory(recipient.data);
}

static int Print(const uint8_t* text, uint32_t size, bool last) {
  /* The text has no terminating zero, so the precision limits what is printed. printf returns a
     negative number on failure, and the comparison turns this into the 0 that FeedFile treats as
     an error. */
  return printf("%.*s%s", (int)size, (const char*)text, last ? "\n" : "") >= 0;
}

int main(int argc, char** argv) {
  /* Without a UTF-8 locale, %ls could not print the user's name, which is not ASCII. */
  setlocale(LC_CTYPE, "C.UTF-8");
  const bool rsa = argc > 1 && strcmp(argv[1], "rsa") == 0;
  const wchar_t* provider = rsa ? L"Zorv RSA Provider" : L"Zorv GOST Provider";
  printf("-- %ls\n", provider);

  const Buffer root = MakeRoot(provider);
  /* Borrows the root's bytes, so root.data must not be freed before the certificate and the CRL
     have been issued. */
  const CertBlob authority = {root.data, root.size, NULL};
  const Buffer user = MakeUser(provider, &authority);
  /* Must precede the first IsSigned, which refuses a signer whose certificate is not valid. */
  PublishEmptyCrl(&authority);
  Describe(root);
  Describe(user);

  const char* document = "Pay 100 to the bearer";
  Sign(document, user, L"document.sig");
  Check(IsSigned(document, "document.sig"), "accept the document");
  /* One digit differs from the signed text, so the hash no longer fits the signature. Here false
     is the expected answer, and acceptance would end the demo with an error. */
  Check(!IsSigned("Pay 900 to the bearer", "document.sig"), "refuse the tampered copy");

  Encrypt(document, user, L"document.enc");
  Decrypt("document.enc", L"document.txt");
  printf("Encrypted and decrypted again: ");
  FeedFile("document.txt", Print);

  FreePtrMemory(user.data);
  FreePtrMemory(root.data);
  return EXIT_SUCCESS;
}
