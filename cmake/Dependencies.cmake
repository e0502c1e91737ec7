find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

pkg_check_modules(Crypto REQUIRED IMPORTED_TARGET libcrypto>=3.0)
pkg_check_modules(Curl REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(Ldap REQUIRED IMPORTED_TARGET ldap)
pkg_check_modules(Log4cplus REQUIRED IMPORTED_TARGET log4cplus)
pkg_check_modules(Nettle REQUIRED IMPORTED_TARGET hogweed nettle gmp)
pkg_check_modules(Uuid REQUIRED IMPORTED_TARGET uuid)

# Only the Cryptoki header is used; modules are loaded at run time.
pkg_check_modules(P11Kit REQUIRED p11-kit-1)
add_library(cryptoki_header INTERFACE)
target_include_directories(cryptoki_header SYSTEM INTERFACE ${P11Kit_INCLUDE_DIRS})
