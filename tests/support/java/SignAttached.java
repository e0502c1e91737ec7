import java.io.FileReader;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.Security;
import org.bouncycastle.asn1.pkcs.PrivateKeyInfo;
import org.bouncycastle.cert.X509CertificateHolder;
import org.bouncycastle.cms.CMSProcessableByteArray;
import org.bouncycastle.cms.CMSSignedDataGenerator;
import org.bouncycastle.cms.jcajce.JcaSimpleSignerInfoGeneratorBuilder;
import org.bouncycastle.jce.provider.BouncyCastleProvider;
import org.bouncycastle.openssl.PEMParser;
import org.bouncycastle.openssl.jcajce.JcaPEMKeyConverter;

/**
 * Signs with GOST in Bouncy Castle's default attached form. Arguments: the DER certificate, the PEM key, then
 * pairs of a content file and the file to write.
 */
public class SignAttached {
  public static void main(String[] files) throws Exception {
    Security.addProvider(new BouncyCastleProvider());
    var cert = new X509CertificateHolder(Files.readAllBytes(Path.of(files[0])));
    var keyInfo = (PrivateKeyInfo) new PEMParser(new FileReader(files[1])).readObject();
    var key = new JcaPEMKeyConverter().setProvider("BC").getPrivateKey(keyInfo);

    for (int i = 2; i < files.length; i += 2) {
      var generator = new CMSSignedDataGenerator();
      generator.addSignerInfoGenerator(
          new JcaSimpleSignerInfoGeneratorBuilder().setProvider("BC").build("GOST3411withECGOST3410", key, cert));
      generator.addCertificate(cert);
      var content = new CMSProcessableByteArray(Files.readAllBytes(Path.of(files[i])));
      Files.write(Path.of(files[i + 1]), generator.generate(content, true).getEncoded());
    }
  }
}
