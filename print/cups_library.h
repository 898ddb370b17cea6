// SPDX-License-Identifier: MIT
#pragma once

#include <cups/cups.h>

#include <string>

namespace kelvane {

// The libcups functions this program calls, resolved at run time. The library
// and the twenty it needs (Kerberos, GnuTLS, Avahi) are loaded the first time
// a printer is looked up, not when the program starts: drawing, rendering and
// the windows' start-up never need them.
struct CupsLibrary {
#define KELVANE_CUPS_FUNCTION(name) decltype(&::name) name = nullptr;
#include "print/cups_functions.inc"
#undef KELVANE_CUPS_FUNCTION
};

// The shared library loaded: the CUPS 2 ABI.
inline constexpr const char* CupsLibraryName = "libcups.so.2";

// The process's libcups, loaded on the first call. Throws Error("The print
// system library libcups.so.2 cannot be loaded: reason") when it is missing or
// lacks a function; every later call throws the same.
const CupsLibrary& Cups();
// The same library, or null when it cannot be loaded.
const CupsLibrary* CupsIfPresent();

// Loads `soname` and resolves every function from it; throws Error as Cups()
// does. For Cups() and for tests of a missing library.
CupsLibrary LoadCupsLibrary(const std::string& soname);

}  // namespace kelvane
