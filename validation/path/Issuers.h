#pragma once

#include <string>
#include <string_view>
#include <vector>

class ParsedCert;

/// The addresses that the authority information access extension gives for one access method, in its order.
std::vector<std::wstring> AccessLocations(const ParsedCert& cert, std::string_view methodOid);
