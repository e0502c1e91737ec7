/* The POSIX thread-specific keys under which the library keeps each thread's state. They are made at
 * load. An application has no need to touch them. */
#ifndef ZORV_SLOTS_H
#define ZORV_SLOTS_H

#include "types.h"

ZORV_API uint32_t tlsHashingFileClassIndex;
ZORV_API uint32_t tlsZorvTreskErrorClassIndex;
ZORV_API uint32_t tlsCreateEDSClassIndex;
ZORV_API uint32_t tlsVerifyEDSClassIndex;
ZORV_API uint32_t tlsMsgConvertContextClassIndex;
ZORV_API uint32_t tlsEncryptClassIndex;
ZORV_API uint32_t tlsDecryptClassIndex;
ZORV_API uint32_t tlsAddSignByHashClassIndex;
ZORV_API uint32_t tlsCachingContainerClassIndex;
ZORV_API uint32_t tlsHardwareEDSClassIndex;
ZORV_API uint32_t tlsCryptoSystemTypeIndex;
ZORV_API uint32_t tlsCreateXAdESClassIndex;

#endif
