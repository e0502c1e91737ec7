// Releasing the description of an answer.
#pragma once

#include "zorv/dvcs.h"

void FreeResourse(DVCSTimeStruct& info);
void FreeResourse(DVCSReqInfoStruct& info);
void FreeResourse(MessageImprintStruct& info);
void FreeResourse(DVCSCertEtcTokenStruct& token);
void FreeResourse(DVCSTargetInfoStruct& info);
void FreeResourse(DVCSOkInfoStruct& info);
void FreeResourse(DVCSErrorInfoStruct& info);
void FreeResourse(DVCSResponseInfoStruct& info);
