// The contents of the printed card that certifies a requester's public key.
#pragma once

#include "asn1/AsnObject.h"
#include "runtime/CallerMemory.h"
#include "zorv/issuance.h"

RecordPtr<OpenKeyCardInfo> FormatOpenKeyCard(const CertificationRequest& request);
RecordPtr<OpenKeyInfo> FormatOpenKeyInfo(const SubjectPublicKeyInfo& key);

void FreeResourse(OpenKeyCardInfo& card);
void FreeResourse(OpenKeyInfo& key);
void FreeResourse(OpenKeyParamLines& parameters);
