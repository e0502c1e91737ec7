#pragma once

class ParsedCert;

/// Whether the names and extensions are those of a qualified certificate. Anyone can write them.
bool CheckQualifiedCertField(const ParsedCert& cert);
