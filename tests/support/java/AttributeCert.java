import java.nio.file.Files;
import java.nio.file.Path;
import org.bouncycastle.asn1.x509.Attribute;
import org.bouncycastle.asn1.x509.RoleSyntax;
import org.bouncycastle.cert.X509AttributeCertificateHolder;
import org.bouncycastle.cert.X509CertificateHolder;
import org.bouncycastle.jce.provider.BouncyCastleProvider;
import org.bouncycastle.operator.jcajce.JcaContentVerifierProviderBuilder;

/** Says what it makes of an attribute certificate. Arguments: its DER file, the issuer's and the holder's. */
public class AttributeCert {
  public static void main(String[] files) throws Exception {
    var cert = new X509AttributeCertificateHolder(Files.readAllBytes(Path.of(files[0])));
    var issuer = new X509CertificateHolder(Files.readAllBytes(Path.of(files[1])));
    var holder = new X509CertificateHolder(Files.readAllBytes(Path.of(files[2])));
    var verifier = new JcaContentVerifierProviderBuilder().setProvider(new BouncyCastleProvider()).build(issuer);

    System.out.println("version " + cert.getVersion());
    System.out.println("serial " + cert.getSerialNumber());
    System.out.println("signature " + cert.isSignatureValid(verifier));
    System.out.println("issuer " + cert.getIssuer().match(issuer));
    System.out.println("holder " + cert.getHolder().match(holder));
    System.out.println("current " + cert.isValidOn(new java.util.Date()));
    for (Attribute attribute : cert.getAttributes()) {
      var role = RoleSyntax.getInstance(attribute.getAttrValues().getObjectAt(0));
      System.out.println(attribute.getAttrType() + " " + role.getRoleNameAsString());
    }
  }
}
