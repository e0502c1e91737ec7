#pragma once

#include <p11-kit/pkcs11.h>

/// The parameter of CKM_GOSTR3410_DERIVE (PKCS#11 2.40), which p11-kit's header lacks.
struct CK_GOSTR3410_DERIVE_PARAMS {
  CK_ULONG kdf;
  const CK_BYTE* pPublicData;
  CK_ULONG ulPublicDataLen;
  const CK_BYTE* pUKM;
  CK_ULONG ulUKMLen;
};
