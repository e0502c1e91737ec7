// From file to file, against the `openssl` command.
#include "base/Oids.h"
#include "bench/harness/Meters.h"
#include "bench/harness/Parties.h"
#include "bench/harness/Streams.h"
#include "bench/subjects/Subjects.h"
#include "tests/support/Signing.h"

namespace {

enum class Form { Attached, Detached };

uint32_t FlagsOf(Form form) {
  return form == Form::Detached ? ZORV_SIGN_DETACHED : 0;
}

// One race between the library and the command over the same sample document. Each public method
// times both sides, then checks the results outside the timing, so a fast but wrong result raises
// instead of giving a figure. The scratch files belong to the object.
class FileRace : Parties {
 public:
  FileRace(KeyKind kind, Scale scale) : Parties(kind), scale_(scale) {}

  // The form is ignored here, as in `Encryption` and `Decryption`; it is taken so that all the
  // methods have one signature and fit the table of contests.
  Reading Hashing(Form) const {
    Bytes digest;
    const Reading reading = Race([&] { digest = HashDocument(); },
                                 {"dgst -md_gost94 -binary -out", peerOutput_.path, document_.path});
    Check(digest == ReadFile(peerOutput_.path), "the digests differ");
    return reading;
  }

  Reading Signing(Form form) const {
    const auto sign = [&] {
      StartSigning(us, FlagsOf(form), output_.wide.c_str());
      FeedFile(document_, CryptMessageUpdate);
    };
    const Reading reading = Race(
        sign, {"cms -sign -binary -outform DER", form == Form::Attached ? "-nodetach -stream" : "", "-in",
               document_.path, "-signer", peer.certFile, "-inkey", peer.keyFile, "-out", peerOutput_.path});
    // An attached message gives its content back, which is compared with the sample. A detached
    // signature is checked against the document itself, so `content` is not used then.
    const ScratchName content;
    Verify(form, output_, content);
    if (form == Form::Attached) CheckHoldsSample(content, size_);
    return reading;
  }

  Reading Verification(Form form) const {
    const ScratchName message = SignedSample(us, size_, FlagsOf(form));
    // The command ends in "-out", and the branches below complete it. For an attached message both
    // sides write the content to a file. For a detached one the command's copy is thrown away,
    // since the library writes none either.
    Command command{"cms -verify -binary -inform DER -in", message.path, "-CAfile", root.certFile, "-out"};
    if (form == Form::Attached) {
      command.push_back(peerOutput_.path);
    } else {
      command.insert(command.end(), {"/dev/null -content", document_.path});
    }
    const Reading reading = Race([&] { Verify(form, message, output_); }, command);
    if (form == Form::Attached) CheckBothGaveTheDocument();
    return reading;
  }

  Reading Encryption(Form) const {
    // Both sides encrypt for the same two receivers, so they do the same work on keys. The cipher
    // follows the kind of key of the root. Afterwards the library's envelope is decrypted and
    // compared with the sample.
    const Reading reading =
        Race([&] { Encrypt(output_); },
             {"cms -encrypt -binary -stream -outform DER", root.key == kRsa ? "-aes256" : "-gost89", "-in",
              document_.path, "-out", peerOutput_.path, us.certFile, peer.certFile});
    const ScratchName content;
    Decrypt(output_, content);
    CheckHoldsSample(content, size_);
    return reading;
  }

  // The envelope is made once, outside the timing, and both sides decrypt it. That works because
  // `Encrypt` names `peer` as a receiver as well as `us`.
  Reading Decryption(Form) const {
    const ScratchName envelope;
    Encrypt(envelope);
    const Reading reading = Race([&] { Decrypt(envelope, output_); },
                                 {"cms -decrypt -binary -inform DER -in", envelope.path, "-recip",
                                  peer.certFile, "-inkey", peer.keyFile, "-out", peerOutput_.path});
    CheckBothGaveTheDocument();
    return reading;
  }

 private:
  // Both figures cover the same number of bytes, so their ratio is that of the times: 256 MiB in
  // 0.5 s against 4 s gives 512 and 64 MiB/s, which is 8x. The command's time includes the start
  // of its process.
  Reading Race(const Work& ours, const Command& peers) const {
    return {MebibytesPerSecond(size_, BestSecondsOf(scale_, ours)),
            MebibytesPerSecond(size_, BestSecondsOf(scale_, [&] { OpenSsl(peers); }))};
  }

  Bytes HashDocument() const {
    MustSucceed(InitHashFile(oid::kGostR3411));
    // `UpdateHashFile` has no parameter for the last chunk, so the flag is dropped; asking for the
    // result below is what ends the hash.
    FeedFile(document_,
             [](const uint8_t* data, uint32_t length, bool) { return UpdateHashFile(data, length); });
    OutBuffer digest;
    MustSucceed(GetResultHashFile(&digest.data, &digest.size));
    return digest.bytes();
  }

  void Verify(Form form, const ScratchName& message, const ScratchName& extracted) const {
    form == Form::Attached ? VerifyAttachedFile(message, extracted) : VerifyDetachedFile(message, document_);
  }

  void Encrypt(const ScratchName& envelope) const {
    // The receivers are added before the encoding starts, and again for every envelope, so this is
    // part of the timed work.
    for (const Bytes& receiver : {us.der, peer.der})
      MustSucceed(AddReceiverCert(receiver.data(), receiver.size()));
    MustSucceed(InitEncodeMessage(envelope.wide.c_str()));
    FeedFile(document_, EncodeMessageUpdate);
  }

  static void Decrypt(const ScratchName& envelope, const ScratchName& content) {
    MustSucceed(InitDecodeMessage(content.wide.c_str()));
    FeedFile(envelope, DecodeMessageUpdate);
    OutBuffer cert;
    MustSucceed(GetDecodedCert(&cert.data, &cert.size));
  }

  void CheckBothGaveTheDocument() const {
    CheckHoldsSample(output_, size_);
    CheckHoldsSample(peerOutput_, size_);
  }

  // The order of these members matters: the size is computed from the scale, and the document is
  // written with that size.
  const Scale scale_;
  const uint64_t size_ = scale_.Of(kDocumentSize);
  const ScratchName document_ = SampleFile(size_);
  const ScratchName output_;
  const ScratchName peerOutput_;
};

// One row of the table. Without `atLeast` the ratio is shown but not judged, and only the memory
// limit for streamed work decides the verdict.
struct Contest {
  const char* name;
  KeyKind kind;
  Reading (FileRace::*race)(Form) const;
  std::optional<double> atLeast;
  Form form = Form::Attached;
};

// The number is the least ratio to the command's speed: 6.5 asks for 6.5 times its throughput.
const Contest kContests[] = {
    {"GOST hashing", kGost, &FileRace::Hashing, 6.5},
    {"GOST signing, attached", kGost, &FileRace::Signing, 7.5},
    {"GOST signing, detached", kGost, &FileRace::Signing, 6.5, Form::Detached},
    {"GOST verification, attached", kGost, &FileRace::Verification, 6.5},
    {"GOST verification, detached", kGost, &FileRace::Verification, 6.5, Form::Detached},
    {"GOST encryption", kGost, &FileRace::Encryption, 1.2},
    {"GOST decryption", kGost, &FileRace::Decryption, 6},
    {"RSA/SHA-256 signing, attached", kRsa, &FileRace::Signing, 0.8},
    {"RSA/SHA-256 signing, detached", kRsa, &FileRace::Signing, 0.8, Form::Detached},
    {"RSA/SHA-256 verification, attached", kRsa, &FileRace::Verification, 0.8},
    {"RSA/SHA-256 verification, detached", kRsa, &FileRace::Verification, 0.8, Form::Detached},
    {"RSA/AES encryption", kRsa, &FileRace::Encryption},
    {"RSA/AES decryption", kRsa, &FileRace::Decryption},
};

}  // namespace

Rows LargeFileRows() {
  Rows rows;
  for (const Contest& contest : kContests) {
    // The row keeps a reference to its contest, which is valid because the array has static
    // storage. The race is built only when the row runs, so its files exist only for that time.
    // The name states the full size, even when the scale makes the document smaller.
    rows.push_back(
        {std::string("256 MiB: ") + contest.name,
         "MiB/s",
         "`openssl`",
         {.atLeast = contest.atLeast, .streamed = true},
         [&contest](Scale scale) { return (FileRace(contest.kind, scale).*contest.race)(contest.form); }});
  }
  return rows;
}
