// The release of provider descriptions, which both back ends make.
#pragma once

#include "zorv/providers.h"

void FreeResourse(CPAlgInfo& algorithm);
void FreeResourse(CryptoProvParam& param);
