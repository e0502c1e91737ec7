/* Certificate and CRL stores, the certificates of key containers, and the console certificate dialogues.
 *
 * The library itself reads "ROOT" (trusted roots), "CA" (intermediate certificates and CRLs), "MY" (the
 * user's own certificates) and "AddressBook" (other people's). Store names are case-sensitive.
 *
 * "ROOT" and "CA" are cached in the process. What another process changes in them is seen after
 * GetCertInfosFromStore or GetCRLInfosFromStore of that store. Nothing here validates what it stores:
 * whatever is installed into "ROOT" is trusted. Arguments named `reserved` are ignored. */
#ifndef ZORV_STORES_H
#define ZORV_STORES_H

#include "certificates.h"
#include "providers.h"
#include "types.h"

/* Where InstallCertToStoreWithPrivateKeyRef installs. */
enum { ZORV_STORE_CURRENT_USER = 0, ZORV_STORE_LOCAL_MACHINE = 1 };

/* Chooses the stores of the whole process: 0, the default, for the provider's system stores; any other value
 * for the directory store, one DER file per object below the "path" of pkcs11config.ini. The directory store
 * has "MY", "ROOT", "CA" and "ADDRESSBOOK", from its first installation on, and any folder made there by
 * hand.
 * In both, a store's folder, an object's file or pkcs11config.ini is passed over when the way to it, judged
 * from "/" down with each link taken as the kernel takes it, could have been steered by someone else: a
 * folder on the way must belong to the effective user or root and be written by no one else, unless it is
 * sticky (as /tmp is), where no one else may rename or remove what the user or root owns; each entry on the
 * way must belong to the user or root, and a file with a second hard link in a sticky folder that others may
 * write is refused; the folder or file itself may be written by neither others nor a group that has another
 * member. A group that has no member but the owner, as its primary group or listed, is the owner's. What is
 * passed over reads as missing: such a store reads as empty and takes no change. The trace log names it, and
 * a call that fails for want of it has the reason in its error record: 13042 another owner, 13043 a shared
 * group, 13044 anyone may write (a hard link in a sticky folder among them). A file of 2 GiB or more is
 * passed over too, with a line in the trace log. Folders are made 0700, files 0600. */
ZORV_API void SetLocalStoreFlag(int32_t useDirectoryStore);

/* While set, no CRL is installed into any store: neither the caller's nor those downloaded during a check. */
ZORV_API void InhibitCachingCRL(bool inhibit);

/* Describes every certificate of a store, read afresh. Release each record with FreeCertExtInfo and then the
 * array, even an empty one, with FreePtrMemory. */
ZORV_API int GetCertInfosFromStore(uint32_t reserved, const wchar_t* storeName,
                                   CertificateExtendedInfo*** infos, uint32_t* count);

/* Installs a DER certificate. Installing it again leaves one copy. */
ZORV_API int InstallCertToStore(const uint8_t* der, uint32_t length, uint32_t reserved,
                                const wchar_t* storeName);

/* Installs a DER certificate with a reference to the provider's container that holds its private key, and
 * fails when there is none. Always uses the system stores, whatever SetLocalStoreFlag chose. */
ZORV_API int InstallCertToStoreWithPrivateKeyRef(const uint8_t* der, uint32_t length, uint32_t location,
                                                 const wchar_t* storeName);

/* Deletes every copy of a certificate, the user's and the machine's. Fails when there was none or one
 * remains. */
ZORV_API int DeleteCertificate(uint32_t reserved, const wchar_t* storeName, const uint8_t* der,
                               uint32_t length);

/* Installs a DER CRL in place of a stored one with the same issuer, authority key identifier, issuing
 * distribution point and kind (base or delta), even when the stored one is newer. The directory store neither
 * replaces nor deletes a CRL that has no authority key identifier. */
ZORV_API int InstallCrlToStore(const uint8_t* der, uint32_t length, uint32_t reserved,
                               const wchar_t* storeName);

/* InstallCrlToStore into "CA". */
ZORV_API int InstallCRLToStore(const uint8_t* der, uint32_t length);

/* Deletes a CRL; in the directory store, every CRL that installing this one would replace. Fails when there
 * was none or one remains. */
ZORV_API int DeleteCrl(uint32_t reserved, const wchar_t* storeName, const uint8_t* der, uint32_t length);

/* Hands out the DER certificate kept in a key container of the thread's back end. */
ZORV_API int GetCertFromDevice(const DeviceInfo* device, uint8_t** der, uint32_t* length);

/* Writes a DER certificate into the key container that holds its key. */
ZORV_API int InstallCertToDevice(const uint8_t* der, uint32_t length, const DeviceInfo* device);

/* Destroys a key container with its private key, for good. */
ZORV_API int DeleteContainer(const DeviceInfo* device);

/* The algorithm that the thread's back end uses with a DER certificate's key, for the class 0x2000
 * (signature), 0x6000 (encryption) or 0x8000 (hash); null on failure. The text belongs to the library and
 * stays valid. */
ZORV_API const char* GetOIDByCertAndType(const uint8_t* der, uint32_t length, uint32_t algorithmClass);

/* Always fails: private keys are not exported. */
ZORV_API int PfxExportCert(const uint8_t* der, uint32_t length, const wchar_t* password, uint8_t** pfx,
                           uint32_t* pfxLength);

/* Lists a system store of the user on standard output, reads a certificate's number from standard input and
 * hands out its DER. With an empty store or a number out of range the result is 1 and the outputs are left
 * alone. Run one at a time. */
ZORV_API int GetCertInStore(uint8_t** der, uint32_t* length, const wchar_t* storeName);

/* Prints `title` (may be null) and the issuer, subject and validity of a DER certificate on standard output.
 * `owner` is not used. */
ZORV_API int ViewCertUi(void* owner, const wchar_t* title, const uint8_t* der, uint32_t length);

/* The library has no windows: both do nothing and return 1. */
ZORV_API int ShowImportDialog(void);
ZORV_API int ShowExportDialog(void);

#endif
