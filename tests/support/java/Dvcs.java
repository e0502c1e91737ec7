import java.math.BigInteger;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.Date;
import org.bouncycastle.asn1.ASN1Object;
import org.bouncycastle.asn1.ASN1Primitive;
import org.bouncycastle.asn1.cmp.PKIStatusInfo;
import org.bouncycastle.asn1.dvcs.CertEtcToken;
import org.bouncycastle.asn1.dvcs.DVCSRequest;
import org.bouncycastle.asn1.dvcs.DVCSResponse;
import org.bouncycastle.asn1.nist.NISTObjectIdentifiers;
import org.bouncycastle.asn1.x509.AlgorithmIdentifier;
import org.bouncycastle.asn1.x509.GeneralName;
import org.bouncycastle.cert.X509CertificateHolder;
import org.bouncycastle.cms.CMSSignedData;
import org.bouncycastle.dvcs.CCPDRequestBuilder;
import org.bouncycastle.dvcs.CPDRequestBuilder;
import org.bouncycastle.dvcs.MessageImprintBuilder;
import org.bouncycastle.dvcs.VPKCRequestBuilder;
import org.bouncycastle.dvcs.VSDRequestBuilder;
import org.bouncycastle.operator.bc.BcDigestCalculatorProvider;
import org.bouncycastle.util.encoders.Hex;

/**
 * A DVCS client. "ask DATA SIGNATURE CERTIFICATE" writes the requests cpd, vsd, vpkc and ccpd to the working
 * directory; "answers FILE..." and "requests FILE..." describe each message in one line.
 */
public class Dvcs {
  public static void main(String[] args) throws Exception {
    if (args[0].equals("ask")) {
      ask(read(args[1]), read(args[2]), read(args[3]));
      return;
    }
    for (int i = 1; i < args.length; ++i) {
      byte[] der = read(args[i]);
      System.out.println(args[0].equals("answers") ? describeAnswer(der) : describeRequest(der));
    }
  }

  static byte[] read(String file) throws Exception {
    return Files.readAllBytes(Path.of(file));
  }

  static void write(String file, org.bouncycastle.dvcs.DVCSRequest request) throws Exception {
    Files.write(Path.of(file), request.getContent().toASN1Primitive().getEncoded("DER"));
  }

  static void ask(byte[] data, byte[] signature, byte[] certificate) throws Exception {
    var cpd = new CPDRequestBuilder();
    cpd.setNonce(BigInteger.valueOf(77));
    cpd.setRequester(new GeneralName(GeneralName.rfc822Name, "client@example.org"));
    cpd.setDataLocations(new GeneralName(GeneralName.uniformResourceIdentifier, "urn:document"));
    write("cpd", cpd.build(data));

    var vsd = new VSDRequestBuilder();
    vsd.setRequestTime(new Date());
    write("vsd", vsd.build(new CMSSignedData(signature)));

    var vpkc = new VPKCRequestBuilder();
    vpkc.addTargetChain(new X509CertificateHolder(certificate));
    write("vpkc", vpkc.build());

    var sha256 = new BcDigestCalculatorProvider().get(new AlgorithmIdentifier(NISTObjectIdentifiers.id_sha256));
    write("ccpd", new CCPDRequestBuilder().build(new MessageImprintBuilder(sha256).build(data)));
  }

  /** What is understood in full is written back the same. */
  static void requireSame(ASN1Object parsed, byte[] der) throws Exception {
    if (!Arrays.equals(parsed.getEncoded("DER"), der)) throw new Exception("read differently: " + parsed);
  }

  static String describeRequest(byte[] der) throws Exception {
    var request = DVCSRequest.getInstance(ASN1Primitive.fromByteArray(der));
    requireSame(request, der);
    var information = request.getRequestInformation();
    var line = new StringBuilder("service " + information.getService().getValue());
    for (GeneralName name : information.getRequester().getNames()) line.append(" " + name.getName());
    return line.toString();
  }

  static String describeAnswer(byte[] der) throws Exception {
    var response = DVCSResponse.getInstance(ASN1Primitive.fromByteArray(der));
    requireSame(response, der);
    if (response.getErrorNotice() != null) {
      PKIStatusInfo status = response.getErrorNotice().getTransactionStatus();
      return "notice " + status.getStatus() + " " + Hex.toHexString(status.getFailInfo().getBytes());
    }
    var info = response.getCertInfo();
    var line = new StringBuilder("service " + info.getDvReqInfo().getService().getValue());
    line.append(" serial " + info.getSerialNumber());
    line.append(" imprint " + Hex.toHexString(info.getMessageImprint().getDigest()));
    if (info.getDvReqInfo().getNonce() != null) line.append(" nonce " + info.getDvReqInfo().getNonce());
    if (info.getDvStatus() == null) return line.toString();
    line.append(" status " + info.getDvStatus().getStatus());
    for (var target : info.getCerts()) {
      line.append(" target " + target.getTarget().getTagNo() + ":");
      for (CertEtcToken token : target.getChain())
        line.append(" " + (token.getExtension() == null ? token.getTagNo() : token.getExtension().getExtnId()));
    }
    return line.toString();
  }
}
