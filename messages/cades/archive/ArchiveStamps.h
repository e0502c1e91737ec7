// The archive time stamps of one signer: the values of one attribute, which DER sorts by their bytes.
#pragma once

#include <vector>

#include "messages/timestamp/TspManagment.h"
#include "messages/verify/AdvancedAttribStruct.h"

/// In the order of `attrs`. They are not checked.
std::vector<TspManagment> StoredArchiveStamps(const AdvancedAttribStruct& attrs);

/// The earliest first. Of stamps from one second, the one without proofs of its own is the later: a stamp
/// gets its proofs only when the next is made.
std::vector<TspManagment> ArchiveStampsByTime(const AdvancedAttribStruct& attrs);

/// Adds a value to the signer's archive attribute, which is made when there is none.
void AddArchiveStamp(SignerInfo& signer, ByteView token);
