// What a server does with a request before it answers. Everything raises when it fails.
#pragma once

#include <string>
#include <vector>

#include "runtime/CallerMemory.h"
#include "services/dvcs/DVCCommon.h"

void FreeResourse(DVCSDataInfo& data);
void FreeResourse(DVCSCertItem& item);
void FreeResourse(Zorv_DVCSRequestInfo& info);

/// These three take a request whose data fits its service.
RecordPtr<Zorv_DVCSRequestInfo> DescribeRequest(const DVCSRequest& request, const std::string& hashOid);
/// Leaves one signer or target; records Error::IndexOutOfRange when there is none at `index`.
void ReduceRequest(DVCSRequest& request, uint32_t index);
/// The signers or targets of a vsd or vpkc request.
size_t CountParts(const DVCSRequest& request);

/// The signature algorithm of each signer of a message.
std::vector<std::string> SignatureAlgorithmsOf(ByteView ber);
