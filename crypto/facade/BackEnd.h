// Which back end serves the calling thread.
#pragma once

/// True while the calling thread has, or borrows, a token session.
bool UsesToken();

/// A thread's two back-end slot values; both null for the CSP.
struct PkcsParam {
  void* cryptoSystemType = nullptr;
  void* hardwareEds = nullptr;

  static PkcsParam OfThisThread();
};

/// Lets a worker thread use the back end of the thread that started it, until the end of the scope. That
/// thread must keep its session open, and leave it alone, meanwhile.
class BorrowedBackEnd {
 public:
  explicit BorrowedBackEnd(const PkcsParam& lender);
  BorrowedBackEnd(const BorrowedBackEnd&) = delete;
  BorrowedBackEnd& operator=(const BorrowedBackEnd&) = delete;
  ~BorrowedBackEnd();

 private:
  PkcsParam own_;
};
