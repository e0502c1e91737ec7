#include "crypto/facade/BackEnd.h"

#include <pthread.h>

#include <new>

#include "zorv/slots.h"

namespace {

bool Adopt(const PkcsParam& values) {
  return pthread_setspecific(tlsHardwareEDSClassIndex, values.hardwareEds) == 0 &&
         pthread_setspecific(tlsCryptoSystemTypeIndex, values.cryptoSystemType) == 0;
}

}  // namespace

bool UsesToken() {
  return pthread_getspecific(tlsCryptoSystemTypeIndex) != nullptr;
}

PkcsParam PkcsParam::OfThisThread() {
  return {pthread_getspecific(tlsCryptoSystemTypeIndex), pthread_getspecific(tlsHardwareEDSClassIndex)};
}

BorrowedBackEnd::BorrowedBackEnd(const PkcsParam& lender) : own_(PkcsParam::OfThisThread()) {
  if (!Adopt(lender)) {
    Adopt(own_);
    throw std::bad_alloc();
  }
}

BorrowedBackEnd::~BorrowedBackEnd() {
  Adopt(own_);
}
