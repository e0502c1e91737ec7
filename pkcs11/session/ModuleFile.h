// Finding the file of a PKCS #11 module, and loading exactly the file that was judged.
#pragma once

#include <string>

namespace pkcs11 {

/// Loads the module that `name` names and gives the loader's handle, or null with the reason in
/// `complaint`. A name with a "/" must lead to a regular file that only this user or root can have written,
/// by the walk of base/FileTrust.h: every folder on the way, each link taken one hop at a time and judged
/// with the folder that holds it. Then no other user can change where the way leads, and the file is loaded
/// by its real path, whose folder is the module's $ORIGIN; but not when that path has a "$", which the
/// loader would rewrite. The object loaded is kept only when it is the file that was judged: the loader
/// answers a path with what it loaded under it before, which may be another file. A bare name is left to the
/// loader's search of the system's folders.
void* LoadModuleFile(const std::string& name, std::wstring& complaint);

}  // namespace pkcs11
