// Finding the file of a PKCS #11 module, and loading exactly the file that was judged.
#pragma once

#include <string>

namespace pkcs11 {

/// Loads the module that `name` names and gives the loader's handle, or null with the reason in
/// `complaint`. A name with a "/" must lead to a regular file that only this user or root can have written,
/// and so must every folder on the way, each link taken one hop at a time and judged with the folder that
/// holds it (base/FileTrust.h). The file is opened once and loaded through its descriptor, so a name that is
/// switched meanwhile changes nothing. A bare name is left to the loader's search of the system's folders.
void* LoadModuleFile(const std::string& name, std::wstring& complaint);

}  // namespace pkcs11
